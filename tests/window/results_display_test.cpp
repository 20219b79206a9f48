// The results as the window shows them: every result label of a
// three-section case in inch-pound units and, after the switch, in SI units,
// on cases whose values reach each display pattern's branches (a moisture
// below and above 10, a change below 1 in magnitude, a dew point that is a
// whole number, a heat ratio shown as "n/a"); and the factor "a" that the
// process pass writes into the parameter fields.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "window_fixture.h"

namespace zelbar {
namespace {

using testing::WindowTest;

struct Inlets {
  const char *tp, *yp, *velp, *tr, *yr, *t3, *y3;
};

// The result labels in the order of the expected texts below.
ui::Label* FrmMain::*const kLabels[] = {
    &FrmMain::lblToutP, &FrmMain::lblYoutP, &FrmMain::lblBTUlbP, &FrmMain::lblDPTp, &FrmMain::lbldPp,
    &FrmMain::lblTout2, &FrmMain::lblYout2, &FrmMain::lblBTUlb2, &FrmMain::lblDPT2, &FrmMain::lbldP2,
    &FrmMain::lblTout3, &FrmMain::lblYout3, &FrmMain::lblBTUlb3, &FrmMain::lblDPT3, &FrmMain::lbldP3,
    &FrmMain::lblTBal,  &FrmMain::lblYbal,  &FrmMain::lblHbal,   &FrmMain::lbldTC,  &FrmMain::lbldW,
    &FrmMain::lblRHpo,  &FrmMain::lblRHro};
constexpr size_t kLabelCount = std::size(kLabels);

struct Shown {
  const char* what;
  Inlets in;
  std::array<const char*, kLabelCount> ip, si;
  const char* factorA;  // txtHt(7) after the calculation
  double factorAValue;  // a - b of the process inlet, by hand
};

// The humid case comes last: its 200 gr/lb, shown in SI units as 28.6 g/kg,
// reads back above the range when the window returns to inch-pound units.
const Shown kCases[] = {
    {"moist purge",
     {"92", "105", "620", "265", "70", "75", "60"},
     {"137.0", "45.7", "1274", "43.5", "2.01", "130.4", "204.4", "1681", "85.2", "2.82", "209.2", "34.0", "8685",
      "35.9", "1.78", "0.00%", "-0.04%", "-0.78%", "45.0", "-59.28", "5.2", "26.7"},
     {"58.3", "6.52", "2966", "6.4", "500", "54.6", "29.2", "3912", "29.5", "704", "98.6", "4.87", "20123", "2.2",
      "443", "0.00%", "-0.04%", "-0.77%", "25.0", "-8.48", "5.2", "26.7"},
     "1", 0.9722872775000001},
    {"dry air everywhere",
     {"60", "20", "400", "300", "20", "60", "5"},
     {"77.3", "0.15", "1465", "-57.8", "1.04", "218.3", "48.3", "4849", "44.9", "3.19", "263.1", "2.06", "116102",
      "-19.3", "1.86", "0.00%", "-0.00%", "-1.21%", "17.3", "-19.85", "0.1", "0.9"},
     {"25.3", "0.02", "3395", "-49.8", "260", "103.5", "6.99", "11168", "7.4", "796", "128.5", "0.29", "277988",
      "-28.6", "462", "0.00%", "-0.00%", "-1.22%", "9.7", "-2.88", "0.1", "0.9"},
     "0", 0.00048586400000012395},
    {"hardly any drying",
     {"86", "30", "1400", "92", "29", "86", "30"},
     {"86.5", "29.3", "1281", "32.2", "5.81", "88.5", "32.1", "1887", "34.4", "2.22", "89.8", "30.2", "-28606",
      "32.9", "1.58", "0.00%", "-0.02%", "-0.14%", ".5", "-.65", "14.3", "14.7"},
     {"30.3", "4.20", "2974", "0.2", "1445", "31.3", "4.57", "4249", "1.3", "554", "32.1", "4.31", "n/a", "0.5",
      "393", "0.00%", "-0.02%", "-0.16%", "0.3", "-0.10", "14.3", "14.7"},
     "0", 0.48367776200000023},
    {"humid process air",
     {"95", "200", "300", "250", "90", "95", "160"},
     {"201.5", "89.9", "1625", "61.6", "0.88", "97.4", "225.2", "1896", "88", "2.68", "243.1", "85.8", "3353",
      "60.3", "1.89", "0.00%", "-0.04%", "0.00%", "106.5", "-110.06", "2.3", "74.9"},
     {"94.4", "12.8", "3786", "16.4", "218", "36.4", "32.2", "4413", "31.1", "670", "117.3", "12.3", "7799", "15.8",
      "469", "0.00%", "-0.05%", "0.03%", "59.4", "-15.76", "2.3", "74.7"},
     "0", 0.43290680400000126},
};

class ResultsDisplay : public WindowTest {
 protected:
  void enter(const Inlets& in) {
    w.mnuOptRPH->click();  // the entered speed, no search
    w.txtRPH->setText("14");
    w.txtSect2Fract->setText("95");
    w.txtSect3Fract->setText("35");
    w.txtTpi->setText(in.tp);
    w.txtYpi->setText(in.yp);
    w.txtVelp->setText(in.velp);
    w.txtTr->setText(in.tr);
    w.txtYr->setText(in.yr);
    w.txtVel2->setText("700");
    w.txtT3->setText(in.t3);
    w.txtY3->setText(in.y3);
    w.txtVel3->setText("540");
    w.txtDepth->setText("320");
    w.txtElev->setText("2500");
  }
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    for (ui::Label* FrmMain::*l : kLabels) out.push_back((w.*l)->caption());
    return out;
  }
};

TEST_F(ResultsDisplay, EveryResultLabelInBothUnitSystems) {
  for (const Shown& c : kCases) {
    SCOPED_TRACE(c.what);
    if (w.chkSI->value() != 0) w.mnuIP->click();
    if (w.chkOptRPH->value() == 0) w.mnuOptRPH->click();
    enter(c.in);
    w.cmdCalc->click();
    ASSERT_EQ(prompts(), std::vector<std::string>{});
    EXPECT_EQ(shown(), std::vector<std::string>(c.ip.begin(), c.ip.end()));
    EXPECT_EQ(w.txtHt(7).text(), c.factorA);
    // The switch to SI units calculates the case again from the converted
    // inputs: the balances may move in their last shown digit.
    w.mnuSI->click();
    EXPECT_EQ(shown(), std::vector<std::string>(c.si.begin(), c.si.end()));
  }
}

// Factor "a" is a - b of the process inlet: a = 0.016624308 T - 1.335338656
// + 0.025815276 M - 0.000126929 T M and b = 6.40617e-5 M² (T in °F, M in
// gr/lb); with the automatic factor off it is the field's value / 100.
TEST_F(ResultsDisplay, FactorAOfTheProcessInlet) {
  w.mnuOptRPH->click();
  for (const Shown& c : kCases) {
    enter(c.in);
    w.cmdCalc->click();
    EXPECT_NEAR(w.solver.FactorA, c.factorAValue, 1e-12) << c.what;
    if (w.chkOptRPH->value() == 0) w.mnuOptRPH->click();
  }
  w.chkAutoFa->setValue(0);
  w.txtHt(7).setText("1060");
  w.cmdCalc->click();
  EXPECT_EQ(w.solver.FactorA, 10.6);
  EXPECT_EQ(w.txtHt(7).text(), "1060");
}

}  // namespace
}  // namespace zelbar
