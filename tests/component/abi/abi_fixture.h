#pragma once
// Tests through the exported interface of libzelbar.so only: the C
// interface and the automation entry points, as a host program sees them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "automation.h"
#include "support/reference_table.h"
#include "zelbar.h"

namespace zelbar_abi {

// The design case at 12 rev/h of the reference table.
inline const zelbar::testing::ReferenceCase& designCase() {
  static const zelbar::testing::ReferenceCase c = zelbar::testing::referenceCase("host_cases.json", "design-12rph");
  return c;
}

// Puts a case's inputs (i-properties by name) into an object.
inline void putInputs(zelbar_object* o, const nlohmann::json& inputs) {
  for (const auto& [name, value] : inputs.items()) {
    if (value.is_boolean())
      ASSERT_EQ(zelbar_put_bool_by_name(o, name.c_str(), value.get<bool>() ? ZELBAR_TRUE : ZELBAR_FALSE), 0) << name;
    else
      ASSERT_EQ(zelbar_put_double_by_name(o, name.c_str(), value.get<double>()), 0) << name;
  }
}

// Checks an output read through the interface against the design case of the table.
inline void expectDesignOutput(const char* name, double value) {
  zelbar::testing::expectOutput(designCase(), name, value);
}


// The per-user configuration directory of this test program: a fresh one, so
// that neither saved settings nor the registry of the user take part.
std::filesystem::path configHome();

// An object of the C interface, released at the end of the scope.
class Object {
 public:
  Object() {
    zelbar_error e{};
    EXPECT_EQ(zelbar_create(&o_, &e), 0) << e.description;
  }
  ~Object() { zelbar_release(o_); }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  zelbar_object* get() const { return o_; }
  operator zelbar_object*() const { return o_; }

  void setDesignCase() { putInputs(o_, designCase().inputs); }
  double number(const char* name) const {
    double v = 0;
    EXPECT_EQ(zelbar_get_double_by_name(o_, name, &v), 0) << name;
    return v;
  }
  zelbar_error lastError() const {
    zelbar_error e{};
    zelbar_last_error(o_, &e);
    return e;
  }

 private:
  zelbar_object* o_ = nullptr;
};

}  // namespace zelbar_abi
