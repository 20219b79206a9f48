// The switch between inch-pound and SI units.
#include "window/window_fixture.h"

namespace zelbar::testing {
namespace {

using UnitsSwitch = WindowTest;

TEST_F(UnitsSwitch, IpToSiAndBackRewritesTheTextsFromTheModelState) {
  w.mnuSI->click();
  EXPECT_TRUE(s.SIUnits);
  EXPECT_EQ(w.chkSI->value(), 1);
  EXPECT_TRUE(w.mnuSI->checked());
  EXPECT_FALSE(w.mnuIP->checked());
  struct Text {
    ui::TextBox* box;
    const char* si;
    const char* ip;
  };
  const Text texts[] = {
      {w.txtTpi, "30.0", "86.0"},   {w.txtYpi, "13.0", "91.0"},    {w.txtTr, "120.0", "248.0"},
      {w.txtYr, "13.0", "91.0"},    {w.txtT3, "30.00", "86.0"},    {w.txtY3, "13.0", "91.0"},
      {w.txtVelp, "4.00", "787.4"}, {w.txtVel2, "4.00", "787.4"},  {w.txtElev, "0", "0"},
      {w.txtDepth, "200", "200"},   {w.txtcRotorDiam, "1525", "1525.0"},
      {&w.txtcAirVol(0), "8495", "5000"},  // scfm to m³/h and back
      {w.txtT, "30", "68"},         {w.txtM, "50", "50"},
  };
  for (const Text& t : texts) EXPECT_EQ(t.box->text(), t.si) << t.box->fullName();
  EXPECT_EQ(w.lblcVel(0).caption(), "1.852");
  // The volumes come back as whole m³/h texts (2500 scfm = 4247.5 m³/h reads
  // as 4248), so the reactivation velocity is 2.779, not the 2.778 of 4247.5.
  EXPECT_EQ(w.lblcVel(1).caption(), "2.779");
  EXPECT_EQ(w.lblcVel(2).caption(), "0.000");
  EXPECT_EQ(w.lblAnswer->caption(), "13.3");
  EXPECT_EQ(w.cmdCalc->caption(), "Calculation Complete");

  w.mnuIP->click();
  EXPECT_FALSE(s.SIUnits);
  EXPECT_EQ(w.chkSI->value(), 0);
  EXPECT_TRUE(w.mnuIP->checked());
  // "4.00" m/s is what the SI calculation read: 787.4 sfpm, not the 788 typed at first.
  for (const Text& t : texts) EXPECT_EQ(t.box->text(), t.ip) << t.box->fullName();
  EXPECT_TRUE(prompts().empty());
}

TEST_F(UnitsSwitch, EitherItemTogglesAndTheCaptionsFollow) {
  struct Caption {
    ui::Label* label;
    const char* ip;
    const char* si;
  };
  const Caption captions[] = {
      {w.lblVel, "Velocity, sfpm", "Velocity, m/s"},
      {w.lblM, "Moisture, gr/lb", " Moisture, g/kg"},
      {w.lblElev, "Elevation, ft.", "Elevation, m"},
      {&w.lblTo(0), " Temp.Out, \xC2\xB0" "F", " Temp.Out, \xC2\xB0" "C"},
      {&w.lblDeltaP(0), " Delta P, in. WC", " Delta P, Pa"},
      {w.lblcVol, "Volume, scfm", "Volume, sm3/h"},
      {w.lblcVelt, "Velocity, sfpm", "Velocity, sm/s"},
      {w.lblDepth, "Rotor Depth, mm", "Rotor Depth, mm"},
      {w.lblTunits, "\xC2\xB0" "F", "\xC2\xB0" "C"},
      {w.lblMoutUnits, "Humidity Ratio, gr/lb", "Humidity Ratio, g/kg"},
  };
  for (ui::MenuItem* item : {w.mnuIP, w.mnuSI, w.mnuSI, w.mnuIP}) {
    const bool wasSI = s.SIUnits;
    item->click();
    EXPECT_NE(s.SIUnits, wasSI) << item->name();
    EXPECT_EQ(w.mnuSI->checked(), s.SIUnits);
    EXPECT_EQ(w.mnuIP->checked(), !s.SIUnits);
    EXPECT_EQ(w.chkSI->value(), s.SIUnits ? 1 : 0);
    for (const Caption& c : captions) EXPECT_EQ(c.label->caption(), s.SIUnits ? c.si : c.ip) << c.label->fullName();
  }
}

TEST_F(UnitsSwitch, ATypedValueNotYetCalculatedIsLost) {
  w.txtTpi->setText("95");
  EXPECT_EQ(w.cmdCalc->caption(), "Requires Calculation");
  w.mnuSI->click();
  EXPECT_EQ(w.txtTpi->text(), "30.0");
  EXPECT_EQ(w.cmdCalc->caption(), "Calculation Complete");
}

TEST_F(UnitsSwitch, ElevationAndPurgeTemperatureUseTheirOwnPatterns) {
  w.txtElev->setText("5000");
  w.txtSect3Fract->setText("30");
  w.txtT3->setText("100");
  w.cmdCalc->click();
  w.mnuSI->click();
  EXPECT_EQ(w.txtElev->text(), "1524");
  EXPECT_EQ(w.txtT3->text(), "37.78");
  EXPECT_EQ(w.txtTpi->text(), "30.0");
  w.mnuIP->click();
  EXPECT_EQ(w.txtElev->text(), "5000");
  EXPECT_EQ(w.txtT3->text(), "100.0");
}

}  // namespace
}  // namespace zelbar::testing
