// The host cases of the reference table through the C interface: each on a
// fresh object of the component's one engine.
#include "abi_fixture.h"

namespace zelbar_abi {
namespace {

nlohmann::json outputOf(zelbar_object* o, const std::string& name) {
  if (name == "oError") {
    char text[256];
    EXPECT_EQ(zelbar_get_string_by_name(o, name.c_str(), text, sizeof text, nullptr), 0) << name;
    return std::string(text);
  }
  double v = 0;
  EXPECT_EQ(zelbar_get_double_by_name(o, name.c_str(), &v), 0) << name;
  return v;
}

TEST(ReferenceTable, HostCases) {
  for (const zelbar::testing::ReferenceCase& c : zelbar::testing::referenceCases("host_cases.json")) {
    Object o;
    putInputs(o, c.inputs);
    EXPECT_EQ(zelbar_calculate(o), zelbar::testing::expectedError(c)) << c.name << ": " << o.lastError().description;
    zelbar::testing::expectOutputs(c, [&](const std::string& name) { return outputOf(o, name); });
  }
}

}  // namespace
}  // namespace zelbar_abi
