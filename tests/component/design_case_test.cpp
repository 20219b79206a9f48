#include <gtest/gtest.h>

#include "component/cls_zelbar.h"
#include "model/engine.h"

namespace zelbar {
namespace {

void setDesignCase(clsZelbar& c) {
  c.iDLL = true;
  c.iSect1Ti = 86;
  c.iSect1Wi = 91;
  c.iSect1Vel = 788;
  c.iSect2Ti = 248;
  c.iSect2Wi = 91;
  c.iSect2Vel = 788;
  c.iSect2Fraction = 90;
  c.iSect3Ti = 86;
  c.iSect3Wi = 91;
  c.iSect3Vel = 788;
  c.iSect3Fraction = 0;
  c.iRotorDepthmm = 200;
  c.iElevation = 0;
}

TEST(DesignCase, TwelveRph) {
  Engine e;
  e.Main();
  clsZelbar c(e);
  setDesignCase(c);
  c.iRPH = 12;
  c.Calculate();
  EXPECT_NEAR(c.oSect1Tout, 123.63738, 5e-6);
  EXPECT_NEAR(c.oSect1Wout, 46.28678, 5e-6);
  EXPECT_EQ(e.frmMain.solver.cycles, 9);
  EXPECT_EQ(e.frmMain.solver.evaluations, 35852);
  printf("%.10f %.10f %ld %ld rph=%g\n", c.oSect1Tout, c.oSect1Wout, e.frmMain.solver.cycles,
         e.frmMain.solver.evaluations, c.oRPH);
  c.iRPH = 0;
  c.Calculate();
  EXPECT_EQ(c.oRPH, 10);
}

}  // namespace
}  // namespace zelbar
