// The calculation driver: reads the sorbent parameters and, in window mode,
// the case from the window, and runs the rotor solver (four times with the
// purge-to-reactivation moisture feedback).
#include "model/units.h"
#include "toolkit/scoped_flag.h"
#include "window/frm_main.h"

namespace zelbar {

void FrmMain::Calculate() {
  resultsOverridden = false;
  app().screen.setMousePointer(ui::kHourglass);
  solver.TimeSteps = 25;
  solver.DepthCells = 25;
  solver.clearProfiles();

  sorbent.DesFract = num(*txtDesFract) / 100;
  sorbent.SepFactor = num(*txtSepFactor) / 100;
  sorbent.IsoFactor = num(*txtIsof) / 100;
  sorbent.MaxLoading = num(*txtKf) / 100;
  sorbent.FreundlichN = num(*txtn5) / 100;
  sorbent.IsoShape = num(*txtIso);

  const bool windowMode = !s.DLLMode;
  if (windowMode) {
    s.Sect2Fraction = num(*txtSect2Fract) / 360;
    s.Sect3Fraction = num(*txtSect3Fract) / 360;
    s.Sect1Fraction = 1 - s.Sect2Fraction - s.Sect3Fraction;
    lblProcFract->setCaption(fmt(s.Sect1Fraction * 360, "##0"));
    s.RotorDepthMM = num(*txtDepth);
  }
  RhoMatrix = num(*txtRho) / units::kLbFt3PerKgM3;
  if (!s.OptRPH && windowMode) s.RPH = num(*txtRPH);
  if (windowMode) {
    CheckInputRanges();
    const bool si = chkSI->value() != 0;
    s.Sect1Ti = si ? num(*txtTpi) : units::celsiusFromFahrenheit(num(*txtTpi));
    s.Sect1Wi = si ? num(*txtYpi) / units::kGramsPerKg : num(*txtYpi) / units::kGrainsPerLb;
    Elevation = si ? num(*txtElev) / units::kMetresPerFoot : num(*txtElev);
    s.PressRatio = units::pressRatio(Elevation);
  }
  s.PerfFactor = num(*txtPF) / 100;
  if (!windowMode && componentPurgeFeedback) s.Sect2Wi = componentSect2Wi;
  Calc1();

  if ((windowMode || componentPurgeFeedback) && chkSect3Moist->value() == 1) {
    // Purge feedback: the reactivation inlet takes the purge outlet's moisture.
    Calc1();
    const ScopedFlag keep(keepSect2Wi);  // the solver keeps the driver's Sect2Wi
    s.Sect2Wi = s.Sect3Wout;
    Calc1();
    s.Sect2Wi = s.Sect3Wout;
    Calc1();
    if (windowMode) {
      const double shown = chkSI->value() != 0 ? s.Sect3Wout * units::kGramsPerKg : s.Sect3Wout * units::kGrainsPerLb;
      txtYr->setText(fmt(shown, "##0.00"));
    }
  }
}

void FrmMain::cmdCalc_Click() {
  try {
    OptimizeRPH();
  } catch (const RuntimeError& e) {
    reportHandlerError(e);  // the message for a text that is not a number, and the normal pointer again
  }
}

}  // namespace zelbar
