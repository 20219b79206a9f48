// Inlet saturation check: an inlet wetter than saturated air at its
// temperature is reported and replaced by (just below) saturation.
#include "model/units.h"
#include "psychro/psychrometrics.h"
#include "window/frm_main.h"

namespace zelbar {

namespace {
constexpr double kCheckedBelowC = 48.88;   // sections 2 and 3 are checked at or below this inlet, °C
constexpr double kBelowSaturation = 1e-5;  // kg/kg under the saturated humidity ratio
}  // namespace

void FrmMain::CheckInletSaturation() {
  struct Inlet {
    bool checked;
    double tempC;
    double& w;
    ui::TextBox* box;
    const char* message;
  };
  const Inlet inlets[] = {
      {true, s.Sect1Ti, s.Sect1Wi, txtYpi,
       "Process inlet air is supersaturated, saturated condition will be used "},
      {s.Sect2Ti <= kCheckedBelowC, s.Sect2Ti, s.Sect2Wi, txtYr,
       "Section 2 inlt air is supersaturated, saturated condition will be used "},
      {s.Sect3Ti <= kCheckedBelowC, s.Sect3Ti, s.Sect3Wi, txtY3,
       "Section 3 inlet air is supersaturated, saturated condition will be used "},
  };
  for (const Inlet& in : inlets) {
    if (!in.checked) continue;
    const double ps = psychro::SatPress(in.tempC);
    const double wSat = fp::div(ps * MolRatio, s.PressRatio - ps);
    if (in.w > wSat) {
      msgBox(in.message, ui::kMsgExclamation, "Warning");
      in.w = wSat - kBelowSaturation;
      const double shown = s.SIUnits ? wSat * units::kGramsPerKg : wSat * units::kGrainsPerLb;
      in.box->setText(fmt(shown, "###0.00"));
    }
  }
}

}  // namespace zelbar
