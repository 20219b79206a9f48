#include "solver/rotor_solver.h"

#include <cmath>

#include "model/units.h"
#include "psychro/psychrometrics.h"
#include "toolkit/fp.h"

namespace zelbar {

using fp::div;
using psychro::Enthalpy;
using psychro::SatPress;
using psychro::TempFromEnthalpy;

namespace {

// Air mass flux, kg dry air per h and m² of face, of a face velocity in m/s:
// ft/min, per hour, 0.075 lb/ft³, lb to kg, ft² to m².
double massFlux(double velocityMps) { return velocityMps / units::kMpsPerFpm * 60 * 0.075 / 2.205 / 0.092903; }

}  // namespace

void RotorSolver::restoreFrom(const RotorSolver& o) {
  c = o.c;
  sel = o.sel;
  RhoMatrix = o.RhoMatrix;
  TimeSteps = o.TimeSteps;
  DepthCells = o.DepthCells;
  Kp = o.Kp;
  K3 = o.K3;
  RHmin3 = o.RHmin3;
  maxCycles = o.maxCycles;
  Wd = o.Wd;
  WdNew = o.WdNew;
  Wa = o.Wa;
  WaOut = o.WaOut;
  Ta = o.Ta;
  TaOut = o.TaOut;
  Td = o.Td;
  TdNew = o.TdNew;
  G1 = o.G1;
  G2 = o.G2;
  G3 = o.G3;
  t1 = o.t1;
  t2 = o.t2;
  t3 = o.t3;
  tSect = o.tSect;
  dx = o.dx;
  dt = o.dt;
  R1 = o.R1;
  R2 = o.R2;
  R3 = o.R3;
  Rcur = o.Rcur;
  TmaxIn = o.TmaxIn;
  RHmin = o.RHmin;
  RHmax = o.RHmax;
  PsatRef = o.PsatRef;
  Wmin = o.Wmin;
  Wmax = o.Wmax;
  SectNo = o.SectNo;
  iStep = o.iStep;
  jCell = o.jCell;
  TinCur = o.TinCur;
  WinCur = o.WinCur;
  Gcur = o.Gcur;
  dT1 = o.dT1;
  dT2 = o.dT2;
  dT3 = o.dT3;
  dW1 = o.dW1;
  dW2 = o.dW2;
  dW3 = o.dW3;
  dH1 = o.dH1;
  dH2 = o.dH2;
  dH3 = o.dH3;
  TbalSum = o.TbalSum;
  WbalSum = o.WbalSum;
  FactorA = o.FactorA;
  Wfinal = o.Wfinal;
  CellIter = o.CellIter;
  Tcell = o.Tcell;
  cycles = o.cycles;
  evaluations = o.evaluations;
  sect1WoutUnscaled_ = o.sect1WoutUnscaled_;
  convergenceWbalance_ = o.convergenceWbalance_;
}

void RotorSolver::clearProfiles() {
  for (Profile* p : {&Wd, &WdNew, &Wa, &WaOut, &Ta, &TaOut, &Td, &TdNew}) p->fill(0);
}

void RotorSolver::hottestInlet() {
  // Section 2's inlet is the hot inlet unless section 3 is present and hotter.
  TmaxIn = s_.Sect2Ti;
  s_.HotInletW = s_.Sect2Wi;
  if (s_.Sect3Fraction > 0 && s_.Sect3Ti > s_.Sect2Ti) {
    TmaxIn = s_.Sect3Ti;
    s_.HotInletW = s_.Sect3Wi;
  }
}

void RotorSolver::massFluxesAndDurations() {
  G1 = massFlux(s_.Sect1Vel);
  G2 = massFlux(s_.Sect2Vel);
  G3 = s_.Sect3Fraction == 0 ? 0 : massFlux(s_.Sect3Vel);
  t1 = div(s_.Sect1Fraction, s_.RPH);
  t2 = div(s_.Sect2Fraction, s_.RPH);
  t3 = div(s_.Sect3Fraction, s_.RPH);
}

void RotorSolver::passGeometry() {
  tSect = div(1 - s_.Sect2Fraction - s_.Sect3Fraction, s_.RPH);
  dx = div(s_.RotorDepth, DepthCells);
  dt = div(tSect, TimeSteps);
}

void RotorSolver::startProcessInlet() {
  s_.Sect1Wout = 0;
  s_.Sect1Tout = 0;
  Ta[0] = s_.Sect1Ti;
  Wa[0] = s_.Sect1Wi;
}

void RotorSolver::capacityRatios() {
  R1 = div(s_.RotorDepth * RhoMatrix, t1 * G1);
  R2 = div(s_.RotorDepth * RhoMatrix, t2 * G2);
  R3 = s_.Sect3Fraction > 0 ? div(s_.RotorDepth * RhoMatrix, t3 * G3) : 0;
  Rcur = R1;
}

double RotorSolver::equilibriumLoading(double rh) const {
  double w = 0;
  if (sel.iso0) w = sorbent::eW(rh, sorbent_);
  if (sel.iso1) w = sorbent::eW3(rh, sorbent_);
  if (sel.iso2) w = sorbent::eW4(rh, sorbent_);
  if (sel.iso3) w = sorbent::eW7(rh, PsatRef, sorbent_.DesFract, sorbent_.IsoShape, sorbent_);
  return w;
}

void RotorSolver::loadingBounds() {
  if (!(sel.iso0 || sel.iso1 || sel.iso2 || sel.iso3)) raise(err::kNoIsotherm);
  const double pvHot = div(s_.PressRatio * s_.HotInletW, s_.HotInletW + c.MolRatio);
  RHmin = div(pvHot, SatPress(TmaxIn));
  PsatRef = SatPress(35);
  Wmin = equilibriumLoading(RHmin);
  const double pvProcess = div(s_.PressRatio * s_.Sect1Wi, s_.Sect1Wi + c.MolRatio);
  RHmax = div(pvProcess, SatPress(s_.Sect1Ti));
  Wmax = equilibriumLoading(RHmax);
  // With no room between the bounds every loading is pinned and no moisture moves.
  if (!(Wmin < Wmax)) raise(err::kReactivationNotDrier);
}

void RotorSolver::initialProfile() {
  R3 = s_.Sect3Fraction > 0 ? div(s_.RotorDepth * RhoMatrix, t3 * G3) : 0;
  for (int j = 0; j <= static_cast<int>(DepthCells); ++j) {
    Wd[j] = Wmin;
    Td[j] = TmaxIn;
  }
}

// Equilibrium RH from the loading alone, by the selected model's isotherm:
// in models 1 and 2 the last checked box wins; model 3 takes the segmented
// isotherm whatever is checked.
double RotorSolver::loadingIsotherm(double wd) const {
  if (sel.model == 3) return sorbent::RHe(wd, sorbent_);
  double rh = 0;
  if (sel.iso0) rh = sorbent::RHe(wd, sorbent_);
  if (sel.iso1) rh = sorbent::RHe3(wd, sorbent_);
  if (sel.iso2) rh = sorbent::RHe4(wd, sorbent_);
  if (sel.model == 1 && sel.iso3) rh = sorbent::RHe7(wd, PsatRef, sorbent_.DesFract, sorbent_.IsoShape, sorbent_);
  if (sel.model == 1 && sel.iso6) rh = sorbent::RHe6(wd);
  return rh;
}

// One cell of depth dx through one time step dt with the air that passes it:
// air and matrix reach a common temperature, water moves by the rate law of
// the selected model, and the air leaves at the enthalpy of the mix.
void RotorSolver::CellStep() {
  const int j = jCell;
  const double wa = Wa[j], wd = Wd[j];
  const double ca = Gcur * dt * (c.CpAir + c.CpVapor * wa);
  const double cm = RhoMatrix * dx * (wd + c.CpMatrix);
  const double tMix = div(ca * Ta[j] + cm * Td[j], ca + cm);
  double tGuess = tMix;
  const double hMix = Enthalpy(tMix, wa);
  const double pv = div(s_.PressRatio * wa, wa + c.MolRatio);  // atm
  const double kCur = SectNo == 3 ? K3 : Kp;
  const double rhMinCur = SectNo == 3 && sel.rhMin3Positive ? RHmin3 : RHmin;
  const double gdt = dt * Gcur;

  // The equilibrium RH of models 1 to 3 depends on the loading alone, except
  // model 2's Brandemeuhl form, which takes the cell's own Psat. The
  // loading-only value is taken once, after the first saturation pressure
  // of the step (where the original order would meet its faults).
  const bool rhFollowsPsat = sel.model == 2 && sel.iso3;
  double rhIso = 0;
  bool rhIsoKnown = false;

  for (;;) {
    ++evaluations;
    const double psat = SatPress(tGuess);
    double dWd = 0;
    switch (sel.model) {
      case 0: {
        const double rhEq = div(pv, psat);
        double wEq = 0;
        if (sel.iso0) wEq = sorbent::eW(rhEq, sorbent_);
        if (sel.iso1) wEq = sorbent::eW3(rhEq, sorbent_);
        if (sel.iso2) wEq = sorbent::eW4(rhEq, sorbent_);
        if (sel.iso3) wEq = sorbent::eW5(rhEq, PsatRef, sorbent_.DesFract, sorbent_.IsoShape);
        dWd = (wEq - wd) * kCur * dt;
        break;
      }
      case 1:
      case 2: {
        double rhEq = 0;
        if (rhFollowsPsat) {
          rhEq = sorbent::RHe7(wd, psat, sorbent_.DesFract, sorbent_.IsoShape, sorbent_);
        } else {
          if (!rhIsoKnown) {
            rhIso = loadingIsotherm(wd);
            rhIsoKnown = true;
          }
          rhEq = rhIso;
        }
        if (rhEq > RHmax) rhEq = RHmax;
        if (rhEq < rhMinCur) rhEq = rhMinCur;
        const double pvEq = rhEq * psat;
        const double waEq = div(psychro::kMolWeightRatio * pvEq, s_.PressRatio - pvEq);
        dWd = sel.model == 1 ? (pv - pvEq) * kCur * dt : (wa - waEq) * kCur * dt;
        break;
      }
      default: {  // 3: mean of the loading and vapour-pressure laws
        const double rhAir = div(pv, psat);
        const double wEq = sorbent::eW(rhAir, sorbent_);
        const double dA = (wEq - wd) * (kCur / 25) * dt;
        if (!rhIsoKnown) {
          rhIso = loadingIsotherm(wd);
          rhIsoKnown = true;
        }
        double rhEq = rhIso;
        if (rhEq > 1) rhEq = 1;
        if (rhEq < rhMinCur) rhEq = rhMinCur;
        const double dB = (pv - rhEq * psat) * kCur * dt;
        dWd = (dA + dB) / 2;
        break;
      }
    }
    double wdNew = fp::checked(wd + dWd);
    if (wdNew < Wmin) wdNew = Wmin;
    if (wdNew > Wmax) wdNew = Wmax;
    WdNew[j] = wdNew;
    dWd = wdNew - wd;
    const double dWa = div(dWd * dx * RhoMatrix, gdt);
    WaOut[j] = wa - dWa;
    Tcell = TempFromEnthalpy(hMix, WaOut[j]);

    const double tAvg = (tGuess + Tcell) / 2;
    if (std::abs(tGuess - tAvg) <= kCellTempTolC) return;
    tGuess = tAvg;
    ++CellIter;
    if (CellIter > kMaxCellIter) {
      Tcell = (tAvg + Tcell) / 2;
      return;
    }
  }
}

void RotorSolver::MarchSection() {
  const int cells = static_cast<int>(DepthCells);
  const int steps = static_cast<int>(TimeSteps);
  double sumT = 0, sumW = 0;
  for (iStep = 0; iStep < steps; ++iStep) {
    Ta[0] = TinCur;
    Wa[0] = WinCur;
    for (jCell = 0; jCell < cells; ++jCell) {
      const int j = jCell;
      CellStep();
      CellIter = 1;
      TaOut[j] = Tcell;
      TdNew[j] = Tcell;
      Wa[j + 1] = WaOut[j];
      Ta[j + 1] = TaOut[j];
      Td[j] = TdNew[j];
      Wd[j] = WdNew[j];
    }
    sumT += TaOut[cells - 1];
    sumW += WaOut[cells - 1];
    s_.PassTout = sumT / TimeSteps;
    s_.PassWout = sumW / TimeSteps;
  }
}

void RotorSolver::ReverseProfiles() {
  const int cells = static_cast<int>(DepthCells);
  for (int j = 0; j < cells; ++j) {
    Wd[j] = WdNew[cells - 1 - j];
    Td[j] = TdNew[cells - 1 - j];
  }
}

void RotorSolver::beginPass(std::int16_t sectNo, double g, double fraction, double tin, double win) {
  SectNo = sectNo;
  Gcur = g;
  tSect = div(fraction, s_.RPH);
  dt = div(tSect, TimeSteps);
  iStep = jCell = 0;
  s_.PassTout = s_.PassWout = 0;
  TinCur = tin;
  WinCur = win;
  Ta[0] = TinCur;
  Wa[0] = WinCur;
  Rcur = div(dx * RhoMatrix, dt * Gcur);
}

void RotorSolver::ProcessPass() {
  beginPass(1, G1, s_.Sect1Fraction, s_.Sect1Ti, s_.Sect1Wi);
  R1 = Rcur;
  MarchSection();
  sect1WoutUnscaled_ = s_.PassWout;
  s_.Sect1Wout = s_.PerfFactor * s_.PassWout;
  s_.Sect1Tout = s_.PassTout;
}

void RotorSolver::Sect2Pass() {
  beginPass(2, G2, s_.Sect2Fraction, s_.Sect2Ti, s_.Sect2Wi);
  MarchSection();
  s_.Sect2Wout = s_.PassWout;
  s_.Sect2Tout = s_.PassTout;
}

void RotorSolver::Sect3Pass() {
  beginPass(3, G3, s_.Sect3Fraction, s_.Sect3Ti, s_.Sect3Wi);
  MarchSection();
  s_.Sect3Wout = s_.PassWout;
  s_.Sect3Tout = s_.PassTout;
}

double RotorSolver::autoFactorA(double sect1TiC, double sect1Wi) {
  const double tF = units::fahrenheitFromCelsius(sect1TiC);
  const double m = sect1Wi * units::kGrainsPerLb;  // gr/lb
  const double a = tF * 0.016624308 - 1.335338656 + m * 0.025815276 - tF * 0.000126929 * m;
  const double b = m * m * 6.40617e-5;
  return a - b;
}

double RotorSolver::enthalpyChange(double fraction, double tin, double win, double tout, double wout) const {
  return fraction == 0 ? 0 : Enthalpy(tout, wout) - Enthalpy(tin, win);
}

void RotorSolver::cycleBalances() {
  dT1 = s_.Sect1Fraction == 0 ? 0 : s_.Sect1Tout - s_.Sect1Ti;
  dT2 = s_.Sect2Fraction == 0 ? 0 : s_.Sect2Tout - s_.Sect2Ti;
  dT3 = s_.Sect3Tout - s_.Sect3Ti;
  TbalSum = sumOverSections(dT1, dT2, dT3);
  moistureChanges();
  WbalSum = sumOverSections(dW1, dW2, dW3);
  s_.Tbalance = div(TbalSum, div(dT2, R2));
  s_.Wbalance = div(WbalSum, div(dW2, R2));
  // The periodic state is judged on the moisture the matrix actually moved:
  // the performance factor scales the reported process outlet only (with
  // 100 % both are the same number).
  const double dW1Unscaled = s_.Sect1Fraction == 0 ? 0 : sect1WoutUnscaled_ - s_.Sect1Wi;
  convergenceWbalance_ = div(sumOverSections(dW1Unscaled, dW2, dW3), div(dW2, R2));
}

double RotorSolver::sumOverSections(double d1, double d2, double d3) const {
  return s_.Sect3Fraction == 0 ? div(d2, R2) + div(d1, R1) : div(d3, R3) + div(d1, R1) + div(d2, R2);
}

void RotorSolver::moistureChanges() {
  dW1 = s_.Sect1Fraction == 0 ? 0 : s_.Sect1Wout - s_.Sect1Wi;
  dW2 = s_.Sect2Fraction == 0 ? 0 : s_.Sect2Wout - s_.Sect2Wi;
  dW3 = s_.Sect3Wout - s_.Sect3Wi;
}

void RotorSolver::iterate() {
  const double f2 = s_.Sect2Fraction, f3 = s_.Sect3Fraction;
  cycles = 0;
  evaluations = 0;
  double tPrev = 0;
  // With a section 3 the first cycle starts at its pass, from the uniform
  // profile; its balances would use section 2 outlets that this run has not
  // computed, so that cycle always goes on to the next.
  bool firstCycle = true;
  bool startAtSect3 = f3 > 0;
  if (!startAtSect3) ProcessPass();

  for (;;) {
    if (!startAtSect3) {
      // C1
      if (f2 > 0) {
        if (!s_.FlowDir2) ReverseProfiles();
        Sect2Pass();
        if (s_.Sect3Fraction == 0 && !s_.FlowDir2) ReverseProfiles();
      }
      // C2
      if (f2 > 0 && f3 > 0) {
        if (!s_.FlowDir2 && s_.FlowDir3) ReverseProfiles();
        if (s_.FlowDir2 && !s_.FlowDir3) ReverseProfiles();
        Sect3Pass();
        if (!s_.FlowDir3) ReverseProfiles();
      }
    }
    // C3, C4
    bool runSect3 = startAtSect3;
    if (!startAtSect3 && s_.Sect2Fraction == 0 && f3 > 0) {
      if (!s_.FlowDir3) ReverseProfiles();
      runSect3 = true;
    }
    if (runSect3) {
      Sect3Pass();
      if (!s_.FlowDir3) ReverseProfiles();
    }
    const bool skipBalances = firstCycle && f3 > 0;
    startAtSect3 = false;
    firstCycle = false;
    // C5
    ProcessPass();
    // C6
    if (++cycles > maxCycles) raise(err::kNoPeriodicState);
    raiseIfCancelled(cancel);
    if (skipBalances) {
      tPrev = s_.Sect1Tout;
      continue;
    }
    cycleBalances();
    // C7, C8 (written so that a NaN never counts as settled)
    if (!(std::abs(tPrev - s_.Sect1Tout) <= kCycleTempTolC)) {
      tPrev = s_.Sect1Tout;
      continue;
    }
    if (!(std::abs(convergenceWbalance_ * 100) <= kCycleWbalTolPct)) continue;
    return;  // C9
  }
}

bool RotorSolver::heatRatio(double tin, double tout, double win, double wout, bool si, double& ratio) {
  if (std::abs(win - wout) < kHeatRatioMinDW) return false;
  ratio = si ? div((tout - tin) * 0.24, win - wout) * units::kKJPerKcal : div((tout - tin) * 1.8 * 0.24, win - wout);
  return true;
}

void RotorSolver::closeBalances() {
  // Energy closure on section 2: its outlet temperature balances the
  // temperature changes of the others over the cycle.
  dT2 = s_.Sect3Fraction == 0 ? -div(dT1, R1) * R2 : -(div(dT3, R3) + div(dT1, R1)) * R2;
  s_.Sect2Tout = s_.Sect2Ti + dT2;
  TbalSum = sumOverSections(dT1, dT2, dT3);
  s_.Tbalance = div(TbalSum, div(dT2, R2));
  moistureChanges();
  WbalSum = sumOverSections(dW1, dW2, dW3);
  s_.Wbalance = div(WbalSum, div(dW2, R2));
  // Pressure drops at the mean air temperature of each section.
  auto deltaPPa = [&](double vel, double tout, double tin) {
    const double meanF = units::fahrenheitFromCelsius((tout + tin) / 2);
    return DeltaP(s_.RotorDepthMM, vel / units::kMpsPerFpm, meanF, s_.PressRatio) * units::kPaPerInWC;
  };
  s_.Sect1DeltaP = deltaPPa(s_.Sect1Vel, s_.Sect1Tout, s_.Sect1Ti);
  s_.Sect2DeltaP = deltaPPa(s_.Sect2Vel, s_.Sect2Tout, s_.Sect2Ti);
  s_.Sect3DeltaP = deltaPPa(s_.Sect3Vel, s_.Sect3Tout, s_.Sect3Ti);
  // Enthalpy balance, as the temperature and moisture balances.
  dH1 = enthalpyChange(s_.Sect1Fraction, s_.Sect1Ti, s_.Sect1Wi, s_.Sect1Tout, s_.Sect1Wout);
  dH2 = enthalpyChange(s_.Sect2Fraction, s_.Sect2Ti, s_.Sect2Wi, s_.Sect2Tout, s_.Sect2Wout);
  dH3 = Enthalpy(s_.Sect3Tout, s_.Sect3Wout) - Enthalpy(s_.Sect3Ti, s_.Sect3Wi);
  s_.Hbalance = dH2 != 0 ? div(sumOverSections(dH1, dH2, dH3), div(dH2, R2)) : 0;
  // The matrix leaves the process section with the loading it entered with,
  // taken as Wmin, plus what it took from the process air.
  Wfinal = Wmin - div(dW1, div(s_.RotorDepth * RhoMatrix, G1 * tSect));
}

double DeltaP(double rotorDepthMM, double velocityFpm, double tempF, double pRatio) {
  const double vc = div(velocityFpm * (tempF + 459.67) / 527.67, pRatio);  // ft/min of standard air
  const double per400mm = 0.002480046 * vc + 1.4567e-6 * vc * vc;        // in. WC per 400 mm
  return per400mm * rotorDepthMM / 400 * 0.95;
}

}  // namespace zelbar
