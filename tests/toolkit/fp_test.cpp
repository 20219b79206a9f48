// The sufficient test for a quotient that cannot fault, which interleaved
// cells take in place of a division whose value they do not need: where it
// says yes the checked division gives a finite number; it says no to every
// division that faults.
#include <gtest/gtest.h>

#include <limits>

#include "toolkit/errors.h"
#include "toolkit/fp.h"

namespace zelbar {
namespace {

TEST(SurelyFiniteQuotient, YesOnlyWhereTheDivisionCannotFault) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double a, b;
    bool sure;
  } cases[] = {
      {0.6, 0.95, true},      {0, 1e-150, true},   {-1e150, 1e-150, true}, {1e150, -1e-150, true},
      {0.6, 0, false},        {0, 0, false},       {1e151, 1, false},      {1, 1e-151, false},
      {1e300, 1e-300, false}, {inf, 1, false},     {1, inf, true},         {nan, 1, false},
      {1, nan, false},        {1e-320, 1, true},   {1, 1e308, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
    EXPECT_EQ(fp::surelyFiniteQuotient(c.a, c.b), c.sure);
    if (c.sure) {
      EXPECT_NO_THROW(fp::div(c.a, c.b));
    }
  }
}

}  // namespace
}  // namespace zelbar
