#include <gtest/gtest.h>

#include "component/cls_zelbar.h"
#include "component/design_case.h"
#include "model/engine.h"

namespace zelbar {
namespace {

TEST(DesignCase, TwelveRph) {
  Engine e;
  e.Main();
  clsZelbar c(e);
  applyDesignCase(c);
  c.iRPH = 12;
  c.Calculate();
  EXPECT_NEAR(c.oSect1Tout, 123.63738, 5e-6);
  EXPECT_NEAR(c.oSect1Wout, 46.28678, 5e-6);
  EXPECT_EQ(e.frmMain.solver.cycles, 9);
  EXPECT_EQ(e.frmMain.solver.evaluations, 35852);
  c.iRPH = 0;
  c.Calculate();
  EXPECT_EQ(c.oRPH, 10);
}

}  // namespace
}  // namespace zelbar
