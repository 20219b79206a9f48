// Inlet saturation check: an inlet wetter than saturated air at its
// temperature is reported and replaced by (just below) saturation.
#include <string>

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
    const char* name;
    const char* message;
  };
  const Inlet inlets[] = {
      {true, s.Sect1Ti, s.Sect1Wi, txtYpi, "process",
       "Process inlet air is supersaturated, saturated condition will be used "},
      {s.Sect2Ti <= kCheckedBelowC, s.Sect2Ti, s.Sect2Wi, txtYr, "reactivation",
       "Section 2 inlt air is supersaturated, saturated condition will be used "},
      {s.Sect3Ti <= kCheckedBelowC, s.Sect3Ti, s.Sect3Wi, txtY3, "purge",
       "Section 3 inlet air is supersaturated, saturated condition will be used "},
  };
  for (const Inlet& in : inlets) {
    if (!in.checked) continue;
    const double ps = psychro::SatPress(in.tempC);
    // Where the site's pressure is not above the vapour's saturation pressure
    // there is no saturated humidity to compare with: the elevation is beyond
    // what the barometric law holds (or the inlet boils there).
    if (s.PressRatio <= ps) siteBelowSaturation(in.name, ps);
    const double wSat = fp::div(ps * MolRatio, s.PressRatio - ps);
    if (in.w > wSat) {
      msgBox(in.message, ui::kMsgExclamation, "Warning");
      in.w = wSat - kBelowSaturation;
      const double shown = s.SIUnits ? wSat * units::kGramsPerKg : wSat * units::kGrainsPerLb;
      in.box->setText(fmt(shown, "###0.00"));
    }
  }
}

void FrmMain::siteBelowSaturation(const char* inlet, double saturationAtm) const {
  const bool si = s.SIUnits;
  const auto pressure = [&](double atm) {
    const double psia = atm * units::kStdAtmPsia;
    return si ? fmt(psia * units::kKPaPerPsi, "##0.00") + " kPa" : fmt(psia, "##0.00") + " psia";
  };
  // The component sets the site's pressure from its own elevation property.
  const std::string elevation = s.DLLMode ? std::string("the site")
                                : si      ? fmt(Elevation * units::kMetresPerFoot, "####0") + " m"
                                          : fmt(Elevation, "####0") + " ft";
  throw RuntimeError(err::kSiteBelowSaturation,
                     "The elevation is out of range: the barometric pressure at " + elevation + " (" +
                         pressure(s.PressRatio) + ") is not above the saturation pressure of the " + inlet +
                         " inlet air (" + pressure(saturationAtm) + ")");
}

}  // namespace zelbar
