// The velocity calculator and the moisture calculator panel of the window.
#include "window/window_fixture.h"

namespace zelbar::testing {
namespace {

using VelocityCalculator = WindowTest;
using MoistureCalculator = WindowTest;

std::vector<std::string> velocities(const FrmMain& w) {
  return {w.lblcVel(0).caption(), w.lblcVel(1).caption(), w.lblcVel(2).caption()};
}

TEST_F(VelocityCalculator, DesignInputs) {
  using V = std::vector<std::string>;
  EXPECT_EQ(velocities(w), (V{"364.6", "546.9", "0.0"}));
  w.txtcAirVol(2).setText("9000");  // no purge share: no purge velocity whatever its volume
  w.txtSect3Fract->setText("45");
  w.cmdCalcVel->click();
  EXPECT_EQ(velocities(w)[2], "3937.8");
  // In SI the volumes are m³/h: 2500 scfm is 4247.5 m³/h.
  w.mnuSI->click();
  w.txtSect3Fract->setText("0");
  w.txtcAirVol(0).setText("8495.05");
  w.txtcAirVol(1).setText("4247.5");
  w.cmdCalcVel->click();
  EXPECT_EQ(velocities(w), (V{"1.852", "2.778", "0.000"}));
}

TEST_F(VelocityCalculator, ASectionWithoutOpenFaceShowsNotAvailable) {
  using V = std::vector<std::string>;
  struct Case {
    const char* sect2;
    const char* sect3;
    const char* diameter;
    const char* open;
    V shown;
  };
  const Case cases[] = {
      {"360", "0", "1525", "93", {"n/a", "136.7", "0.0"}},
      {"300", "60", "1525", "93", {"n/a", "164.1", "820.4"}},  // 360 degrees exactly, in any split
      {"0", "0", "1525", "93", {"273.5", "n/a", "0.0"}},
      {"90", "0", "0", "93", {"n/a", "n/a", "0.0"}},
      {"90", "45", "1525", "0", {"n/a", "n/a", "n/a"}},
  };
  for (const Case& c : cases) {
    w.txtSect2Fract->setText(c.sect2);
    w.txtSect3Fract->setText(c.sect3);
    w.txtcRotorDiam->setText(c.diameter);
    w.txtcPercentArea->setText(c.open);
    w.cmdCalcVel->click();
    EXPECT_EQ(velocities(w), c.shown) << c.sect2 << " " << c.sect3 << " " << c.diameter << " " << c.open;
    EXPECT_EQ(w.cmdCalcVel->caption(), "Calculation Complete");
  }
  EXPECT_TRUE(prompts().empty());
  // Pasting leaves a box alone where no velocity is shown.
  w.cmdPasteVel->click();
  EXPECT_EQ(w.txtVelp->text(), "788");
}

TEST_F(VelocityCalculator, OnlyDiameterAndOpenShareMarkItStale) {
  w.txtcAirVol(0).setText("6000");
  w.txtSect2Fract->setText("100");
  EXPECT_EQ(w.cmdCalcVel->caption(), "Calculation Complete");
  w.txtcRotorDiam->setText("1600");
  EXPECT_EQ(w.cmdCalcVel->caption(), "Requires Calculation");
  EXPECT_EQ(w.cmdCalcVel->backColor(), ui::kYellow);
  w.cmdCalcVel->click();
  EXPECT_EQ(w.cmdCalcVel->backColor(), ui::kButtonFace);
  w.txtcPercentArea->setText("90");
  EXPECT_TRUE(w.VelCalcNeeded);
}

TEST_F(VelocityCalculator, PasteCopiesTheShownTextsAndMarksTheResultsStale) {
  w.cmdPasteVel->click();
  EXPECT_EQ(w.txtVelp->text(), "364.6");
  EXPECT_EQ(w.txtVel2->text(), "546.9");
  EXPECT_EQ(w.txtVel3->text(), "0.0");
  EXPECT_EQ(w.cmdCalc->caption(), "Requires Calculation");
}

TEST_F(MoistureCalculator, ReadingsThroughThePanel) {
  struct Case {
    int option;
    const char* reading;
    const char* dryBulb;
    const char* answer;
    const char* unit;
  };
  const Case ip[] = {
      {2, "50", "86", "93.2", "%"},      {0, "70", "86", "84.3", "\xC2\xB0" "F"},
      {0, "86", "86", "190.4", "\xC2\xB0" "F"}, {1, "60", "86", "77.3", "\xC2\xB0" "F"},
      {3, "0.01", "86", "70.0", "lb/lb"}, {4, "91", "86", "91.0", "gr/lb"},
  };
  for (const Case& c : ip) {
    w.optUnits(c.option).setValue(true);
    w.txtM->setText(c.reading);
    w.txtT->setText(c.dryBulb);
    w.cmdCalcMoist->click();
    EXPECT_EQ(w.lblAnswer->caption(), c.answer) << c.option << " " << c.reading;
    EXPECT_EQ(w.lblMunits->caption(), c.unit);
    EXPECT_EQ(w.cmdCalcMoist->caption(), "Calculation Complete");
  }
  for (ui::TextBox* edited : {w.txtM, w.txtT}) {
    edited->setText("1");
    EXPECT_EQ(w.cmdCalcMoist->caption(), "Requires Calculation");
    w.cmdCalcMoist->click();
    EXPECT_EQ(w.cmdCalcMoist->caption(), "Calculation Complete");
  }
  w.optUnits(1).setValue(true);
  EXPECT_EQ(w.cmdCalcMoist->caption(), "Requires Calculation");
  // The elevation of the last calculation counts.
  w.txtElev->setText("5000");
  w.cmdCalc->click();
  w.optUnits(2).setValue(true);
  w.txtM->setText("50");
  w.txtT->setText("86");
  w.cmdCalcMoist->click();
  EXPECT_EQ(w.lblAnswer->caption(), "114.2");
  EXPECT_TRUE(prompts().empty());

  w.txtM->setText("101");
  w.cmdCalcMoist->click();
  EXPECT_EQ(prompts(), std::vector<std::string>{kMoistRangeMessage});
  EXPECT_EQ(w.lblAnswer->caption(), "114.2");
  EXPECT_EQ(w.cmdCalcMoist->caption(), "Requires Calculation");
  EXPECT_EQ(w.cmdCalcMoist->backColor(), ui::kYellow);
}

TEST_F(MoistureCalculator, CaptionsFollowTheUnitSystem) {
  const char* ip[5] = {"\xC2\xB0" "F Wet Bulb", "\xC2\xB0" "F Dew Point", "% RH", "lb/lb", "gr/lb"};
  const char* si[5] = {"\xC2\xB0" "C Wet Bulb", "\xC2\xB0" "C Dew Point", "% RH", "kg/kg", "g/kg"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(w.optUnits(i).caption(), ip[i]);
  w.optUnits(4).setValue(true);
  w.mnuSI->click();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(w.optUnits(i).caption(), si[i]);
  EXPECT_EQ(w.lblMunits->caption(), "g/kg");
  EXPECT_EQ(w.lblAnswer->caption(), "50.0");  // 50 g/kg after the switch
  w.optUnits(2).setValue(true);
  EXPECT_EQ(w.lblMunits->caption(), "%");
  EXPECT_EQ(s.MoistUnit, 2);
  w.cmdCalcMoist->click();
  EXPECT_EQ(w.lblAnswer->caption(), "13.3");
}

TEST_F(MoistureCalculator, PasteButtonsTakeTheAnswerAsShown) {
  w.txtM->setText("40");  // stale, but pasted as it stands
  w.cmdPasteCP->click();
  w.cmdPasteCR->click();
  w.cmdPasteCPu->click();
  for (ui::TextBox* b : {w.txtYpi, w.txtYr, w.txtY3}) EXPECT_EQ(b->text(), "93.2");
  EXPECT_EQ(w.cmdCalc->caption(), "Requires Calculation");
}

}  // namespace
}  // namespace zelbar::testing
