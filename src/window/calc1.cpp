// One solver run on the engine window: the inputs it takes from the window,
// the run itself, and the results it writes back to the window's labels.
#include <cmath>

#include "model/units.h"
#include "psychro/psychrometrics.h"
#include "window/frm_main.h"

namespace zelbar {

namespace {

constexpr int kValtropeModel = 4;  // optModel(4): no transfer law

// The caption of the isotherm that sets the loading bounds: the last checked
// of Segmented, Langmuir, Freundlich and Brandemeuhl.
std::string boundingIsotherm(const FrmMain& w, const CellSelections& sel) {
  for (Isotherm f : {Isotherm::Brandemeuhl, Isotherm::Freundlich, Isotherm::Langmuir, Isotherm::Segmented})
    if (sel.isotherms.has(f)) return w.chkIso(static_cast<int>(f)).caption();
  return {};
}

// Error 1002 with what was found. The bounds leave no room when the
// reactivation air is not drier (in relative humidity) than the process
// air, whatever the isotherm; when it is drier, the isotherm's parameters
// are to blame (a Freundlich 1/n of 0 gives one loading at every humidity).
RuntimeError noRoomForDrying(const FrmMain& w, const RotorSolver& r) {
  const std::string found = "The desiccant's loading bounds leave no room for drying (Wmin " +
                            w.fmt(r.Wmin, "0.0000") + " \xE2\x89\xA5 Wmax " + w.fmt(r.Wmax, "0.0000") + ")";
  const std::string humidities =
      "(relative humidity " + w.fmt(r.RHmin * 100, "0.0") + " % against " + w.fmt(r.RHmax * 100, "0.0") + " %)";
  if (!(r.RHmin < r.RHmax))
    return RuntimeError(err::kReactivationNotDrier,
                        found + ": the reactivation air is not drier than the process air " + humidities);
  return RuntimeError(err::kReactivationNotDrier, found + " although the reactivation air is drier than the process air " +
                                                      humidities + ": the " + boundingIsotherm(w, r.sel) +
                                                      " isotherm's parameters are out of range");
}

}  // namespace

CellSelections FrmMain::readSelections(int& modelOption) const {
  modelOption = -1;
  for (int i = 0; i <= 4; ++i)
    if (optModel(i).value()) modelOption = i;
  CellSelections sel;
  for (Isotherm f :
       {Isotherm::Segmented, Isotherm::Langmuir, Isotherm::Freundlich, Isotherm::Brandemeuhl, Isotherm::Polynomial})
    if (chkIso(static_cast<int>(f)).value() == 1) sel.isotherms.add(f);
  sel.rhMin3Positive = num(*txtRHmin3) / 100 > 0;
  return sel;
}

void FrmMain::refreshSectionInputs() {
  // The fields hold °C, g/kg and m/s in SI, °F, gr/lb and ft/min in IP.
  const bool si = chkSI->value() != 0;
  auto temp = [&](const ui::TextBox& b) { return si ? num(b) : units::celsiusFromFahrenheit(num(b)); };
  auto moisture = [&](const ui::TextBox& b) { return num(b) / (si ? units::kGramsPerKg : units::kGrainsPerLb); };
  auto velocity = [&](const ui::TextBox& b) { return si ? num(b) : num(b) * units::kMpsPerFpm; };
  s.Sect2Ti = temp(*txtTr);
  if (!keepSect2Wi) s.Sect2Wi = moisture(*txtYr);
  s.Sect3Ti = temp(*txtT3);
  s.Sect3Wi = moisture(*txtY3);
  s.Sect1Vel = velocity(*txtVelp);
  s.Sect2Vel = velocity(*txtVel2);
  s.Sect3Vel = velocity(*txtVel3);
  s.RotorDepthMM = num(*txtDepth);
  txtPF->setText(plain(s.PerfFactor * 100));
  solver.Kp = num(*txtK);
  solver.K3 = num(*txtfnr) / 100 * solver.Kp;
  solver.RHmin3 = num(*txtRHmin3) / 100;
  CheckInletSaturation();
  s.RotorDepth = s.RotorDepthMM / 1000;
}

void FrmMain::UpdatePieChart() {
  const double shares[3] = {s.Sect2Fraction * 100, s.Sect3Fraction * 100,
                            (1 - s.Sect2Fraction - s.Sect3Fraction) * 100};
  for (int column = 1; column <= 3; ++column) {
    MSPieChart->setColumn(column);
    MSPieChart->setData(plain(shares[column - 1]));
  }
}

void FrmMain::Calc1() {
  RotorSolver& r = solver;
  app().screen.setMousePointer(ui::kHourglass);
  if (s.Sect3Fraction == 0) chkSect3Moist->setValue(0);
  txtKf->setText(plain(sorbent.MaxLoading * 100));
  if (!s.DLLMode) refreshSectionInputs();
  s.RotorDepthMM = s.RotorDepth * 1000;
  if (s.Sect2Fraction == 0) s.Sect2Tout = s.Sect2Wout = 0;
  if (s.Sect3Fraction == 0) s.Sect3Tout = s.Sect3Wout = 0;

  r.c = {CpAir, CpVapor, CpMatrix, MolRatio};
  r.RhoMatrix = RhoMatrix;
  r.hottestInlet();
  r.massFluxesAndDurations();
  sorbent.AdsHeatFactor = num(*txtH);
  r.passGeometry();
  UpdatePieChart();
  r.startProcessInlet();
  r.capacityRatios();

  int modelOption = -1;
  r.sel = readSelections(modelOption);
  if (modelOption == kValtropeModel) raise(err::kNoTransferLaw);
  const std::optional<CellModel> model = cellModelOfOption(modelOption);
  if (!model) raise(err::kNoIsotherm);
  r.sel.model = *model;
  try {
    r.loadingBounds();
  } catch (const RuntimeError& e) {
    if (e.number() != err::kReactivationNotDrier) throw;
    throw noRoomForDrying(*this, r);  // which of the two causes it is
  }
  lblWmin->setCaption(fmt(r.Wmin, "0.0000"));
  lblWmax->setCaption(fmt(r.Wmax, "0.0000"));
  r.initialProfile();

  // Factor "a": the same for every process pass of the run.
  if (chkAutoFa->value() == 1) {
    r.FactorA = RotorSolver::autoFactorA(s.Sect1Ti, s.Sect1Wi);
    txtHt(7).setText(fmt(r.FactorA, "###0"));
  } else {
    r.FactorA = num(txtHt(7)) / 100;
  }
  r.iterate();
  r.closeBalances();
  showResults();

  app().screen.setMousePointer(ui::kDefaultPointer);
  CalcNeeded = false;
  CheckCalc();
}

void FrmMain::showResults() {
  const RotorSolver& r = solver;
  const bool si = chkSI->value() != 0;
  const double wScale = si ? units::kGramsPerKg : units::kGrainsPerLb;
  auto temp = [&](double c) { return si ? c : units::fahrenheitFromCelsius(c); };
  auto moisture = [&](double w, const char* below10) {
    const double v = w * wScale;
    return fmt(v, v >= 10 ? "##0.0" : below10);
  };
  auto heat = [&](double tin, double tout, double win, double wout) {
    double ratio = 0;
    return RotorSolver::heatRatio(tin, tout, win, wout, si, ratio) ? fmt(ratio, "####0") : std::string("n/a");
  };
  // Heat ratios in the order section 3, section 2, process.
  const std::string heat3 = heat(s.Sect3Ti, s.Sect3Tout, s.Sect3Wi, s.Sect3Wout);
  const std::string heat2 = heat(s.Sect2Ti, s.Sect2Tout, s.Sect2Wi, s.Sect2Wout);
  const std::string heat1 = heat(s.Sect1Ti, s.Sect1Tout, s.Sect1Wi, s.Sect1Wout);

  // Dew points, rounded to one decimal through the display pattern.
  const double pPsia = s.PressRatio * units::kStdAtmPsia;
  auto dewPoint = [&](double& w, int i) {
    const double dF = psychro::DPx(w, pPsia);
    DewPtTempF[i] = num(fmt(dF, "##0.0"));
    s.DewPtTemp[i] = num(fmt(si ? units::celsiusFromFahrenheit(dF) : dF, "##0.0"));
  };
  dewPoint(s.Sect1Wout, 0);
  dewPoint(s.Sect2Wout, 1);
  if (s.Sect3Fraction > 0) dewPoint(s.Sect3Wout, 2);
  auto outletRH = [&](double t, double w) { return psychro::RelativeHumidityPct(t, w, s.PressRatio, MolRatio); };
  const double rh1 = outletRH(s.Sect1Tout, s.Sect1Wout);
  const double rh2 = outletRH(s.Sect2Tout, s.Sect2Wout);

  lblTBal->setCaption(fmt(s.Tbalance, "##0.00%"));
  lblYbal->setCaption(fmt(s.Wbalance, "##0.00%"));
  lblHbal->setCaption(r.dH2 != 0 ? fmt(s.Hbalance, "##0.00%") : std::string("n/a"));
  lblWfinal->setCaption(fmt(r.Wfinal, "##0.0000"));

  lblYoutP->setCaption(moisture(s.Sect1Wout, "##0.00"));
  lblToutP->setCaption(fmt(temp(s.Sect1Tout), "##0.0"));
  lbldTC->setCaption(si ? fmt(s.Sect1Tout - s.Sect1Ti, "##0.0") : fmt((s.Sect1Tout - s.Sect1Ti) * 1.8, "###.0"));
  lbldW->setCaption(fmt((s.Sect1Wout - s.Sect1Wi) * wScale, si ? "##0.00" : "###.00"));
  lblYout2->setCaption(moisture(s.Sect2Wout, "##0.00"));
  lblTout2->setCaption(fmt(temp(s.Sect2Tout), "##0.0"));
  lblYout3->setCaption(moisture(s.Sect3Wout, si ? "#0.00" : "##0.00"));
  lblTout3->setCaption(fmt(temp(s.Sect3Tout), "##0.0"));
  lblBTUlb3->setCaption(heat3);
  if (s.Sect2Fraction == 0)
    for (ui::Label* l : {lblTout2, lblYout2, lblBTUlb2, lbldP2, lblDPT2}) l->setCaption("");
  if (s.Sect3Fraction == 0)
    for (ui::Label* l : {lblTout3, lblYout3, lblBTUlb3, lbldP3, lblDPT3}) l->setCaption("");
  lblBTUlb2->setCaption(heat2);
  lblBTUlbP->setCaption(heat1);

  auto pressureDrop = [&](double pa) { return si ? fmt(pa, "####0") : fmt(pa / units::kPaPerInWC, "#0.00"); };
  lbldPp->setCaption(pressureDrop(s.Sect1DeltaP));
  lbldP2->setCaption(pressureDrop(s.Sect2DeltaP));
  if (s.Sect3Fraction > 0) lbldP3->setCaption(pressureDrop(s.Sect3DeltaP));

  lblDPTp->setCaption(plain(s.DewPtTemp[0]));
  lblDPT2->setCaption(plain(s.DewPtTemp[1]));
  if (s.Sect3Fraction > 0) lblDPT3->setCaption(plain(s.DewPtTemp[2]));
  lblRHpo->setCaption(fmt(rh1, "##0.0"));
  lblRHro->setCaption(fmt(rh2, "##0.0"));
}

}  // namespace zelbar
