#pragma once
// Tests through the exported interface of libzelbar.so only: the C
// interface and the automation entry points, as a host program sees them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "automation.h"
#include "zelbar.h"

namespace zelbar_abi {

// The design case at 12 rev/h, and its process outlet (°F, gr/lb).
inline constexpr double kDesignSect1Tout = 123.63738;
inline constexpr double kDesignSect1Wout = 46.28678;

struct Input {
  const char* name;
  double value;
};
inline constexpr Input kDesignCase[] = {
    {"iSect1Ti", 86},       {"iSect1Wi", 91},  {"iSect1Vel", 788}, {"iSect2Ti", 248},      {"iSect2Wi", 91},
    {"iSect2Vel", 788},     {"iSect2Fraction", 90}, {"iSect3Ti", 86}, {"iSect3Wi", 91},   {"iSect3Vel", 788},
    {"iSect3Fraction", 0},  {"iRPH", 12},      {"iRotorDepthmm", 200}, {"iElevation", 0},
};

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

  void setDesignCase() {
    ASSERT_EQ(zelbar_put_bool_by_name(o_, "iDLL", ZELBAR_TRUE), 0);
    for (const Input& in : kDesignCase) ASSERT_EQ(zelbar_put_double_by_name(o_, in.name, in.value), 0) << in.name;
  }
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
