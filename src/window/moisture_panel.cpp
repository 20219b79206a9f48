// The moisture calculator panel: collects the reading and the dry bulb,
// keeps the unit captions, runs the conversion module and shows its status.
#include "window/frm_main.h"

namespace zelbar {

namespace {

struct ReadingCaptions {
  const char* option;    // caption of the option button
  const char* unit;      // caption of lblMunits when the option is selected
};
const char* const kDegF = "\xC2\xB0" "F";
const char* const kDegC = "\xC2\xB0" "C";
const ReadingCaptions kReadingsIP[5] = {
    {"\xC2\xB0" "F Wet Bulb", kDegF}, {"\xC2\xB0" "F Dew Point", kDegF}, {"% RH", "%"}, {"lb/lb", "lb/lb"},
    {"gr/lb", "gr/lb"}};
const ReadingCaptions kReadingsSI[5] = {
    {"\xC2\xB0" "C Wet Bulb", kDegC}, {"\xC2\xB0" "C Dew Point", kDegC}, {"% RH", "%"}, {"kg/kg", "kg/kg"},
    {"g/kg", "g/kg"}};

}  // namespace

void FrmMain::cmdCalcMoist_Click() {
  try {
    s.MoistIn = num(*txtM);
    s.TempIn = num(*txtT);
  } catch (const RuntimeError&) {
    // The inputs cannot be read: the answer on show no longer matches them.
    s.MoistStale = true;
    CheckCalcCalc();
    throw;
  }
  s.MoistElev = Elevation;
  RefreshMoistUnits();
  moistCalc.MoistCalc(s, MoistCalcView{app(), *lblAnswer, [this] { CheckCalcCalc(); }});
  CheckCalcCalc();
}

void FrmMain::RefreshMoistUnits() {
  const ReadingCaptions* readings = s.SIUnits ? kReadingsSI : kReadingsIP;
  for (int i = 0; i < 5; ++i) optUnits(i).setCaption(readings[i].option);
  for (int i = 0; i < 5; ++i) {
    if (optUnits(i).value()) {
      s.MoistUnit = static_cast<std::int16_t>(i);
      break;
    }
  }
  lblTunits->setCaption(s.SIUnits ? kDegC : kDegF);
  if (s.MoistUnit >= 0 && s.MoistUnit < 5) lblMunits->setCaption(readings[s.MoistUnit].unit);
  lblMoutUnits->setCaption(s.SIUnits ? "Humidity Ratio, g/kg" : "Humidity Ratio, gr/lb");
  CheckCalcCalc();
}

void FrmMain::CheckCalcCalc() {
  if (!s.MoistStale) {
    cmdCalcMoist->setCaption("Calculation Complete");
    cmdCalcMoist->setBackColor(ui::kButtonFace);
  } else {
    cmdCalcMoist->setCaption("Requires Calculation");
    cmdCalcMoist->setBackColor(ui::kYellow);
  }
}

void FrmMain::txtM_Change() {
  s.MoistStale = true;
  CheckCalcCalc();
}

void FrmMain::txtT_Change() {
  s.MoistStale = true;
  CheckCalcCalc();
}

void FrmMain::optUnits_Click(int) {
  s.MoistStale = true;
  RefreshMoistUnits();
}

// The answer as shown, stale or not; the inlet box's change handler then
// marks the main results stale.
void FrmMain::cmdPasteCP_Click() { txtYpi->setText(lblAnswer->caption()); }
void FrmMain::cmdPasteCR_Click() { txtYr->setText(lblAnswer->caption()); }
void FrmMain::cmdPasteCPu_Click() { txtY3->setText(lblAnswer->caption()); }

}  // namespace zelbar
