// The switch between inch-pound and SI units: the menu items, the hidden
// "SI Units" box, and the rewriting of the input texts from the model state
// (which always holds SI values, the elevation alone in feet).
#include "model/units.h"
#include "window/frm_main.h"

namespace zelbar {

void FrmMain::mnuIP_Click() {
  // Both items toggle: the choice depends only on whether "IP (English)" is
  // checked. The change of chkSI runs chkSI_Click at once.
  if (mnuIP->checked()) {
    mnuIP->setChecked(false);
    mnuSI->setChecked(true);
    s.SIUnits = true;
    chkSI->setValue(1);
  } else {
    mnuIP->setChecked(true);
    mnuSI->setChecked(false);
    s.SIUnits = false;
    chkSI->setValue(0);
  }
  SetUnitLabels();
  if (!s.DLLMode) ConvertUnits();
  cmdCalcMoist_Click();
}

void FrmMain::mnuSI_Click() { mnuIP_Click(); }

void FrmMain::chkSI_Click() {
  SetUnitLabels();
  if (!s.DLLMode) ConvertUnits();
}

void FrmMain::ConvertUnits() {
  const bool si = chkSI->value() != 0;
  using units::fahrenheitFromCelsius;
  const double wScale = si ? units::kGramsPerKg : units::kGrainsPerLb;
  auto temperature = [&](double c) { return si ? c : fahrenheitFromCelsius(c); };
  auto velocity = [&](double mps, ui::TextBox& box) {
    box.setText(si ? fmt(mps, "##0.00") : fmt(mps / units::kMpsPerFpm, "###0.0"));
  };
  // In this order; each text runs its box's change handler, so the results
  // are stale until the recalculation below.
  txtTr->setText(fmt(temperature(s.Sect2Ti), "##0.0"));
  txtYr->setText(fmt(s.Sect2Wi * wScale, "##0.0"));
  txtTpi->setText(fmt(temperature(s.Sect1Ti), "##0.0"));
  txtYpi->setText(fmt(s.Sect1Wi * wScale, "##0.0"));
  txtT3->setText(fmt(temperature(s.Sect3Ti), si ? "##0.00" : "##0.0"));
  txtY3->setText(fmt(s.Sect3Wi * wScale, "##0.0"));
  velocity(s.Sect1Vel, *txtVelp);
  velocity(s.Sect2Vel, *txtVel2);
  velocity(s.Sect3Vel, *txtVel3);
  txtElev->setText(fmt(si ? Elevation * units::kMetresPerFoot : Elevation, "####0"));
  txtDepth->setText(fmt(s.RotorDepthMM, "###0"));
  txtcRotorDiam->setText(fmt(RotorDiam, si ? "######0" : "###0.0"));
  for (int i = 0; i < 3; ++i)
    txtcAirVol(i).setText(fmt(si ? AirVolume[i] : AirVolume[i] * units::kScfmPerM3h, "#####0"));

  cmdCalcVel_Click();
  txtT->setText(s.SIUnits ? "30" : "68");
  txtM->setText("50");
  OptimizeRPH();
}

}  // namespace zelbar
