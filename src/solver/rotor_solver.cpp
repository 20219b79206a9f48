#include "solver/rotor_solver.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "model/units.h"
#include "psychro/psychrometrics.h"
#include "solver/air_flow.h"
#include "toolkit/fp.h"

namespace zelbar {

using fp::div;
using psychro::Enthalpy;
using psychro::SatPress;
using psychro::TempFromEnthalpy;

namespace {

constexpr double kStandardAirRankine = 527.67;  // 68 °F in °R: the air of the pressure drop's fit

}  // namespace

std::optional<CellModel> cellModelOfOption(int option) {
  switch (option) {
    case 0: return CellModel::Loading;
    case 1: return CellModel::VapourPressure;
    case 2: return CellModel::HumidityRatio;
    case 3: return CellModel::Combined;
    default: return std::nullopt;
  }
}

void RotorSolver::restoreFrom(const RotorSolver& other) {
  ModelState* const state = s_;
  const sorbent::SorbentParams* const sorbent = sorbent_;
  const CancelFlag* const ownCancel = cancel;
  *this = other;
  s_ = state;
  sorbent_ = sorbent;
  cancel = ownCancel;
}

void RotorSolver::clearProfiles() {
  for (Profile* p : {&Wd, &WdNew, &Wa, &WaOut, &Ta, &TaOut, &Td, &TdNew}) p->fill(0);
}

void RotorSolver::hottestInlet() {
  record.complete = false;  // a new run: the last one's record goes stale
  // Section 2's inlet is the hot inlet unless section 3 is present and hotter.
  TmaxIn = s_->Sect2Ti;
  s_->HotInletW = s_->Sect2Wi;
  if (s_->Sect3Fraction > 0 && s_->Sect3Ti > s_->Sect2Ti) {
    TmaxIn = s_->Sect3Ti;
    s_->HotInletW = s_->Sect3Wi;
  }
}

void RotorSolver::massFluxesAndDurations() {
  G1 = massFlux(s_->Sect1Vel);
  G2 = massFlux(s_->Sect2Vel);
  G3 = s_->Sect3Fraction == 0 ? 0 : massFlux(s_->Sect3Vel);
  t1 = div(s_->Sect1Fraction, s_->RPH);
  t2 = div(s_->Sect2Fraction, s_->RPH);
  t3 = div(s_->Sect3Fraction, s_->RPH);
}

void RotorSolver::passGeometry() {
  tSect = div(1 - s_->Sect2Fraction - s_->Sect3Fraction, s_->RPH);
  dx = div(s_->RotorDepth, DepthCells);
  dt = div(tSect, TimeSteps);
}

void RotorSolver::startProcessInlet() {
  s_->Sect1Wout = 0;
  s_->Sect1Tout = 0;
  Ta[0] = s_->Sect1Ti;
  Wa[0] = s_->Sect1Wi;
}

void RotorSolver::capacityRatios() {
  R1 = div(s_->RotorDepth * RhoMatrix, t1 * G1);
  R2 = div(s_->RotorDepth * RhoMatrix, t2 * G2);
  R3 = s_->Sect3Fraction > 0 ? div(s_->RotorDepth * RhoMatrix, t3 * G3) : 0;
  Rcur = R1;
}

// Equilibrium loading of the checked families at a relative humidity (the
// last checked wins): the loading bounds take Brandemeuhl with its adsorb
// heat factor, the loading law at the RH of a cell's air without it.
double RotorSolver::equilibriumLoading(double rh, bool adsorbHeat) const {
  const sorbent::SorbentParams& p = *sorbent_;
  const IsothermSet& iso = sel.isotherms;
  double w = 0;
  if (iso.has(Isotherm::Segmented)) w = sorbent::eW(rh, p);
  if (iso.has(Isotherm::Langmuir)) w = sorbent::eW3(rh, p);
  if (iso.has(Isotherm::Freundlich)) w = sorbent::eW4(rh, p);
  if (iso.has(Isotherm::Brandemeuhl))
    w = adsorbHeat ? sorbent::eW7(rh, PsatRef, p.DesFract, p.IsoShape, p)
                   : sorbent::eW5(rh, PsatRef, p.DesFract, p.IsoShape);
  return w;
}

void RotorSolver::loadingBounds() {
  if (!sel.isotherms.hasLoadingForm()) raise(err::kNoIsotherm);
  const double pvHot = div(s_->PressRatio * s_->HotInletW, s_->HotInletW + c.MolRatio);
  RHmin = div(pvHot, SatPress(TmaxIn));
  PsatRef = SatPress(35);
  Wmin = equilibriumLoading(RHmin, true);
  const double pvProcess = div(s_->PressRatio * s_->Sect1Wi, s_->Sect1Wi + c.MolRatio);
  RHmax = div(pvProcess, SatPress(s_->Sect1Ti));
  Wmax = equilibriumLoading(RHmax, true);
  // With no room between the bounds every loading is pinned and no moisture moves.
  if (!(Wmin < Wmax)) raise(err::kReactivationNotDrier);
}

void RotorSolver::initialProfile() {
  R3 = s_->Sect3Fraction > 0 ? div(s_->RotorDepth * RhoMatrix, t3 * G3) : 0;
  if (warmStart) {
    Wd = warmStart->loading;
    Td = warmStart->temperature;
    return;
  }
  for (int j = 0; j <= static_cast<int>(DepthCells); ++j) {
    Wd[j] = Wmin;
    Td[j] = TmaxIn;
  }
}

// Equilibrium RH from the loading alone, by the selected model's isotherm:
// with the vapour-pressure and humidity-ratio laws the last checked family
// wins (Brandemeuhl at the reference pressure and the polynomial with the
// vapour-pressure law only); the combined law takes the segmented isotherm
// whatever is checked.
double RotorSolver::loadingIsotherm(double wd) const {
  const sorbent::SorbentParams& p = *sorbent_;
  if (sel.model == CellModel::Combined) return sorbent::RHe(wd, p);
  const IsothermSet& iso = sel.isotherms;
  const bool vapourPressureLaw = sel.model == CellModel::VapourPressure;
  double rh = 0;
  if (iso.has(Isotherm::Segmented)) rh = sorbent::RHe(wd, p);
  if (iso.has(Isotherm::Langmuir)) rh = sorbent::RHe3(wd, p);
  if (iso.has(Isotherm::Freundlich))
    rh = logMaxLoading_ ? sorbent::RHe4(wd, *logMaxLoading_, p.FreundlichN) : sorbent::RHe4(wd, p);
  if (vapourPressureLaw && iso.has(Isotherm::Brandemeuhl)) rh = sorbent::RHe7(wd, PsatRef, p.DesFract, p.IsoShape, p);
  if (vapourPressureLaw && iso.has(Isotherm::Polynomial)) rh = sorbent::RHe6(wd);
  return rh;
}

// One cell of depth dx through one time step dt with the air that passes it:
// air and matrix reach a common temperature, water moves by the rate law of
// the selected model, and the air leaves at the enthalpy of the mix.
void RotorSolver::beginCell(Cell& cell, const Pass& pass, int j, double ta, double wa, double td, double wd) const {
  cell.j = j;
  cell.wa = wa;
  cell.wd = wd;
  const double ca = pass.g * pass.dt * (c.CpAir + c.CpVapor * wa);
  const double cm = RhoMatrix * dx * (wd + c.CpMatrix);
  const double tMix = div(ca * ta + cm * td, ca + cm);
  cell.tGuess = tMix;
  cell.hMix = Enthalpy(tMix, wa);
  cell.pv = div(s_->PressRatio * wa, wa + c.MolRatio);  // atm
  cell.rhIsoKnown = false;
}

bool RotorSolver::evaluateCell(Cell& cell, const Pass& pass, std::int16_t& iter, long& evals) {
  ++evals;
  return settleCell(cell, pass, SatPress(cell.tGuess), iter, false);
}

// The equilibrium RH of the matrix depends on the loading alone, except the
// humidity-ratio law's Brandemeuhl form, which takes the cell's own Psat. The
// loading-only value is taken once, after the first saturation pressure of
// the step (where the step's order meets its faults).
[[gnu::always_inline]] inline double RotorSolver::loadingChange(Cell& cell, const Pass& pass, double psat,
                                                               bool interleaved) const {
  const double wa = cell.wa, wd = cell.wd, pv = cell.pv;
  const double k = pass.kRate;
  auto matrixRH = [&] {
    if (!cell.rhIsoKnown) {
      cell.rhIso = loadingIsotherm(wd);
      cell.rhIsoKnown = true;
    }
    return cell.rhIso;
  };

  switch (sel.model) {
    case CellModel::Loading: {
      const double wEq = equilibriumLoading(div(pv, psat), false);
      return (wEq - wd) * k * pass.dt;
    }
    case CellModel::VapourPressure:
    case CellModel::HumidityRatio: {
      const bool rhFollowsPsat = sel.model == CellModel::HumidityRatio && sel.isotherms.has(Isotherm::Brandemeuhl);
      double rhEq =
          rhFollowsPsat ? sorbent::RHe7(wd, psat, sorbent_->DesFract, sorbent_->IsoShape, *sorbent_) : matrixRH();
      if (rhEq > RHmax) rhEq = RHmax;
      if (rhEq < pass.rhMin) rhEq = pass.rhMin;
      const double pvEq = rhEq * psat;
      if (sel.model == CellModel::HumidityRatio)
        return (wa - div(psychro::kMolWeightRatio * pvEq, s_->PressRatio - pvEq)) * k * pass.dt;
      // The vapour-pressure law does not take the air in equilibrium; the
      // sequential march takes it all the same and meets its fault where the
      // matrix's pressure reaches the barometric one. A cell stepped with
      // others only makes sure that no fault can be there, and leaves a cell
      // in doubt to the sequential march.
      if (!interleaved)
        div(psychro::kMolWeightRatio * pvEq, s_->PressRatio - pvEq);
      else if (!fp::surelyFiniteQuotient(psychro::kMolWeightRatio * pvEq, s_->PressRatio - pvEq))
        raise(err::kOverflow);
      return (pv - pvEq) * k * pass.dt;
    }
    case CellModel::Combined: {
      const double wEq = sorbent::eW(div(pv, psat), *sorbent_);
      const double dA = (wEq - wd) * (k / 25) * pass.dt;
      double rhEq = matrixRH();
      if (rhEq > 1) rhEq = 1;
      if (rhEq < pass.rhMin) rhEq = pass.rhMin;
      const double dB = (pv - rhEq * psat) * k * pass.dt;
      return (dA + dB) / 2;
    }
  }
  return 0;
}

[[gnu::always_inline]] inline bool RotorSolver::settleCell(Cell& cell, const Pass& pass, double psat,
                                                           std::int16_t& iter, bool interleaved) {
  const double wa = cell.wa, wd = cell.wd;
  double dWd = loadingChange(cell, pass, psat, interleaved);
  double wdNew = fp::checked(wd + dWd);
  if (wdNew < Wmin) wdNew = Wmin;
  if (wdNew > Wmax) wdNew = Wmax;
  WdNew[cell.j] = wdNew;
  dWd = wdNew - wd;
  const double dWa = div(dWd * dx * RhoMatrix, pass.gdt);
  const double waOut = wa - dWa;
  WaOut[cell.j] = waOut;
  const double tCell = TempFromEnthalpy(cell.hMix, waOut);

  // The next guess is the mean of this one and the mix's temperature; after
  // the last iteration the cell takes the mean of the two once more.
  // (Written without branches on the outcome, so that the evaluations of
  // other cells stepped alongside go on.)
  const double tAvg = (cell.tGuess + tCell) / 2;
  const bool settled = std::abs(cell.tGuess - tAvg) <= kCellTempTolC;
  iter = static_cast<std::int16_t>(iter + !settled);
  const bool exhausted = !settled & (iter > kMaxCellIter);
  cell.tCell = exhausted ? (tAvg + tCell) / 2 : tCell;
  cell.tGuess = tAvg;  // read again only while unsettled
  return settled | exhausted;
}

double RotorSolver::cellStep(const Pass& pass, int j) {
  Cell cell;
  beginCell(cell, pass, j, Ta[j], Wa[j], Td[j], Wd[j]);
  while (!evaluateCell(cell, pass, cellIter_, evaluations)) {
  }
  return cell.tCell;
}

namespace {

// The specific heat of the adsorbed water in the conserving step, that of
// liquid water, kcal/(kg·K).
constexpr double kCpLiquidWaterKcal = 1;

}  // namespace

// The cell's water and enthalpy per m² of face are kept: the air that passes
// (gdt of dry air) and the matrix (RhoMatrix·dx) with its adsorbed water end
// at one temperature T. For a loading change the balance gives T at once,
// the air's enthalpy being linear in its temperature; the loading change
// itself follows the temperature through the law. T is the fixed point of
// "law at T, then balance": the temperature of the balance falls as T rises
// (less water is adsorbed, less heat released), so the first two
// evaluations bracket it and a false-position search with halving narrows
// the bracket. The step ends with the balance taken on the last loading
// change, which conserves the energy to round-off whatever the tolerance.
void RotorSolver::beginConserving(ConservingCell& cell, const Pass& pass, int j, double ta, double wa, double td,
                                  double wd) const {
  cell.j = j;
  cell.wa = wa;
  cell.wd = wd;
  cell.pv = div(s_->PressRatio * wa, wa + c.MolRatio);  // atm
  cell.rhIsoKnown = false;
  const double cpMatrix = c.CpMatrix * units::kKJPerKcal, cpWater = kCpLiquidWaterKcal * units::kKJPerKcal;
  cell.energy = pass.gdt * Enthalpy(ta, wa) + RhoMatrix * dx * (cpMatrix + cpWater * wd) * td;
  cell.evaluated = 0;
  cell.bracketing = false;
  cell.sinceCheck = 0;
  double unused = 0;
  cell.a = balanceTemperature(cell, pass, wd, unused);  // no water moved
  cell.tGuess = cell.a;
}

// The temperature at which the air and the cell hold the cell's energy once
// the loading has become wdNew, and the air's humidity then.
[[gnu::always_inline]] inline double RotorSolver::balanceTemperature(const ConservingCell& cell, const Pass& pass,
                                                                      double wdNew, double& waOut) const {
  const double airKg = pass.gdt, matrixKg = RhoMatrix * dx;
  const double cpMatrix = c.CpMatrix * units::kKJPerKcal, cpWater = kCpLiquidWaterKcal * units::kKJPerKcal;
  waOut = cell.wa - div((wdNew - cell.wd) * dx * RhoMatrix, pass.gdt);
  const double sensible =
      airKg * (psychro::kCpAirKJ + psychro::kCpVaporKJ * waOut) + matrixKg * (cpMatrix + cpWater * wdNew);  // kJ/(m²·K)
  return div(cell.energy - airKg * psychro::kLatentHeat0KJ * waOut, sensible);
}

[[gnu::always_inline]] inline bool RotorSolver::settleConserving(ConservingCell& cell, const Pass& pass, double psat,
                                                                  bool interleaved) {
  double wdNew = fp::checked(cell.wd + loadingChange(cell, pass, psat, interleaved));
  if (wdNew < Wmin) wdNew = Wmin;
  if (wdNew > Wmax) wdNew = Wmax;
  double waOut = 0;
  const double r = balanceTemperature(cell, pass, wdNew, waOut) - cell.tGuess;
  ++cell.evaluated;
  if (!cell.bracketing) {  // at the temperature of no water moved
    cell.fa = r;
    cell.b = cell.a + r;  // the balance's temperature: across the fixed point
    cell.checkedWidth = std::abs(r);
    cell.bracketing = true;
    cell.tGuess = cell.b;
    if (r != 0) return false;
  } else if (cell.evaluated == 2 || cell.fa * cell.fb > 0) {
    cell.fb = r;  // at the end b
  } else {  // at a point inside the bracket
    if (r * cell.fb > 0) {
      cell.fa /= 2;
    } else {
      cell.a = cell.b;
      cell.fa = cell.fb;
    }
    cell.b = cell.tGuess;
    cell.fb = r;
  }
  // The next temperature, unless the step is done.
  bool done = r == 0 || !(std::abs(r) > kConservingTempTolC) || cell.evaluated >= kMaxConservingEvals;
  if (!done && cell.fa * cell.fb > 0) {  // not bracketed yet: a law that does not follow the temperature smoothly
    cell.a = cell.b;
    cell.fa = cell.fb;
    cell.b = cell.a + cell.fa;
    cell.checkedWidth = std::abs(cell.b - cell.a);
    cell.tGuess = cell.b;
    return false;
  }
  const double a = cell.a, b = cell.b;
  if (!done && std::abs(b - a) <= kConservingTempTolC) done = true;
  if (!done) {
    // False position with the kept end's residual halved (Illinois); a
    // halving of the bracket when it has not halved in three steps.
    double t = (a * cell.fb - b * cell.fa) / (cell.fb - cell.fa);
    if (++cell.sinceCheck == 3) {
      if (std::abs(b - a) > cell.checkedWidth / 2) t = (a + b) / 2;
      cell.checkedWidth = std::abs(b - a);
      cell.sinceCheck = 0;
    }
    if (!(std::min(a, b) < t && t < std::max(a, b))) t = (a + b) / 2;
    cell.tGuess = t;
    return false;
  }
  WdNew[cell.j] = wdNew;
  cell.tCell = balanceTemperature(cell, pass, wdNew, waOut);
  WaOut[cell.j] = waOut;
  return true;
}

double RotorSolver::conservingCellStep(const Pass& pass, int j) {
  ConservingCell cell;
  beginConserving(cell, pass, j, Ta[j], Wa[j], Td[j], Wd[j]);
  do ++evaluations;
  while (!settleConserving(cell, pass, SatPress(cell.tGuess), false));
  return cell.tCell;
}

RotorSolver::CellStepResult RotorSolver::stepCell(int section, const CellState& in) {
  const double fraction = section == 1 ? s_->Sect1Fraction : section == 2 ? s_->Sect2Fraction : s_->Sect3Fraction;
  const double g = section == 1 ? G1 : section == 2 ? G2 : G3;
  const Pass pass = beginPass(section, g, fraction, in.ta, in.wa);
  Ta[0] = in.ta;
  Wa[0] = in.wa;
  Td[0] = in.td;
  Wd[0] = in.wd;
  const double t = energyBalance == EnergyBalance::Conserving ? conservingCellStep(pass, 0) : cellStep(pass, 0);
  cellIter_ = 1;
  return {{t, WaOut[0], t, WdNew[0]}, pass.gdt, RhoMatrix * dx};
}

void RotorSolver::marchSection(const Pass& pass) {
  // The step is chosen once a pass, outside the cells' loops.
  if (energyBalance == EnergyBalance::Conserving)
    return interleaveCells ? marchInterleaved<ConservingCell>(pass) : marchSequential<ConservingCell>(pass);
  if (!interleaveCells) return marchSequential<Cell>(pass);
  marchInterleaved<Cell>(pass);
}

template <class StepCell>
void RotorSolver::marchInterleaved(const Pass& pass) {
  // What a pass changes, to start it again in the sequential order when a
  // cell faults: that order meets the first fault, as the pass's error.
  struct Saved {
    Profile wd, wdNew, wa, waOut, ta, taOut, td, tdNew;
    std::int16_t cellIter;
    double passTout, passWout, passHout;
  };
  const Saved saved{Wd, WdNew, Wa, WaOut, Ta, TaOut, Td, TdNew, cellIter_, s_->PassTout, s_->PassWout, passHout_};
  try {
    marchWavefront<StepCell>(pass, passOfRun_++ == doubtfulPass);
  } catch (const RuntimeError&) {
    Wd = saved.wd;
    WdNew = saved.wdNew;
    Wa = saved.wa;
    WaOut = saved.waOut;
    Ta = saved.ta;
    TaOut = saved.taOut;
    Td = saved.td;
    TdNew = saved.tdNew;
    cellIter_ = saved.cellIter;
    s_->PassTout = saved.passTout;
    s_->PassWout = saved.passWout;
    passHout_ = saved.passHout;
    marchSequential<StepCell>(pass);
  }
}

// A settled cell passes its air on to the next cell and leaves its matrix
// at the common temperature tCell (°C).
[[gnu::always_inline]] inline void RotorSolver::leaveCell(int j, double tCell) {
  TaOut[j] = tCell;
  TdNew[j] = tCell;
  Wa[j + 1] = WaOut[j];
  Ta[j + 1] = TaOut[j];
  Td[j] = TdNew[j];
  Wd[j] = WdNew[j];
}

// The air leaving the pass after time step `step` (°C, kg/kg) into the
// pass's means, the sums taken in step order, and into the record.
[[gnu::always_inline]] inline void RotorSolver::endStep(int step, double tOut, double wOut, double& sumT,
                                                        double& sumW) {
  sumT += tOut;
  sumW += wOut;
  s_->PassTout = sumT / TimeSteps;
  s_->PassWout = sumW / TimeSteps;
  passHout_ += Enthalpy(tOut, wOut) / TimeSteps;
  if (recording && step < kProfileSize) {
    stepTout_[step] = tOut;
    stepWout_[step] = wOut;
  }
}

template <class StepCell>
void RotorSolver::marchSequential(const Pass& pass) {
  constexpr bool conserving = std::is_same_v<StepCell, ConservingCell>;
  const int cells = static_cast<int>(DepthCells);
  const int steps = static_cast<int>(TimeSteps);
  double sumT = 0, sumW = 0;
  for (int i = 0; i < steps; ++i) {
    Ta[0] = pass.tin;
    Wa[0] = pass.win;
    for (int j = 0; j < cells; ++j) {
      const double tCell = conserving ? conservingCellStep(pass, j) : cellStep(pass, j);
      cellIter_ = 1;
      leaveCell(j, tCell);
    }
    endStep(i, TaOut[cells - 1], WaOut[cells - 1], sumT, sumW);
  }
  if constexpr (conserving) cellIter_ = 1;  // the classic step's count is not taken
}

// Cell (i, j) takes the air of (i, j - 1) and the matrix of (i - 1, j). Each
// lane marches one time step through the depth and carries its air from
// cell to cell; a lane starts a cell once the lane of the step before has
// left it. Every round evaluates each lane's cell once, so the evaluations
// of different cells overlap; a lane that finishes its step takes the next
// step not yet taken. The steps finish in their order, which is the order of
// the outlet sums.
template <class StepCell>
void RotorSolver::marchWavefront(const Pass& pass, bool doubtful) {
  static_assert(kWavefrontLanes >= 2 && kWavefrontLanes <= psychro::kSatPressBatch);
  constexpr bool conserving = std::is_same_v<StepCell, ConservingCell>;
  const int cells = static_cast<int>(DepthCells);
  const int steps = static_cast<int>(TimeSteps);
  if (cells <= 0 || steps <= 0) return marchSequential<StepCell>(pass);

  struct Lane {
    int step = -1;  // the time step it marches; -1: none left
    int j = 0;      // cells of the step done
    bool busy = false;
    double ta = 0, wa = 0;  // air entering its next cell
    std::int16_t iter = 1;
    StepCell cell;
  };
  std::array<Lane, kWavefrontLanes> lanes;
  for (int k = 0; k < kWavefrontLanes && k < steps; ++k) {
    lanes[k].step = k;
    lanes[k].ta = pass.tin;
    lanes[k].wa = pass.win;
  }
  lanes[0].iter = cellIter_;  // the first cell of the pass starts from the persisting count
  Ta[0] = pass.tin;
  Wa[0] = pass.win;

  // Does the cell's law take the equilibrium RH of the loading alone?
  const bool psatRH = sel.model == CellModel::HumidityRatio && sel.isotherms.has(Isotherm::Brandemeuhl);
  const bool loadingRH = sel.model == CellModel::Combined || (sel.model != CellModel::Loading && !psatRH);
  long evals = 0;
  double sumT = 0, sumW = 0;
  int stepsLeft = steps;
  while (stepsLeft > 0) {
    // Start the cells whose matrix is ready.
    for (int k = 0; k < kWavefrontLanes; ++k) {
      Lane& lane = lanes[k];
      if (lane.step < 0 || lane.busy) continue;
      const Lane& before = lanes[(k + kWavefrontLanes - 1) % kWavefrontLanes];
      if (lane.step > 0 && before.step == lane.step - 1 && before.j <= lane.j) continue;
      if constexpr (conserving)
        beginConserving(lane.cell, pass, lane.j, lane.ta, lane.wa, Td[lane.j], Wd[lane.j]);
      else
        beginCell(lane.cell, pass, lane.j, lane.ta, lane.wa, Td[lane.j], Wd[lane.j]);
      lane.busy = true;
    }
    // One evaluation of every cell in progress, the saturation pressures of
    // all of them first.
    std::array<double, kWavefrontLanes> tGuess, psat;
    std::array<int, kWavefrontLanes> busy;
    int nBusy = 0;
    for (int k = 0; k < kWavefrontLanes; ++k)
      if (lanes[k].busy) {
        busy[nBusy] = k;
        tGuess[nBusy++] = lanes[k].cell.tGuess;
      }
    psychro::SatPressOfEach(tGuess.data(), psat.data(), nBusy);
    // Then the equilibrium RH of the loadings of the cells just begun, which
    // each cell takes after its first saturation pressure.
    if (loadingRH) {
      for (Lane& lane : lanes) {
        if (!lane.busy || lane.cell.rhIsoKnown) continue;
        lane.cell.rhIso = loadingIsotherm(lane.cell.wd);
        lane.cell.rhIsoKnown = true;
      }
    }
    std::array<bool, kWavefrontLanes> done{};
    for (int b = 0; b < nBusy; ++b) {
      Lane& lane = lanes[busy[b]];
      if constexpr (conserving)
        done[busy[b]] = settleConserving(lane.cell, pass, psat[b], true);
      else
        done[busy[b]] = settleCell(lane.cell, pass, psat[b], lane.iter, true);
    }
    evals += nBusy;
    // Settled cells pass their air on and leave their matrix.
    for (int k = 0; k < kWavefrontLanes; ++k) {
      if (!done[k]) continue;
      Lane& lane = lanes[k];
      const int j = lane.j;
      const double tCell = lane.cell.tCell;
      leaveCell(j, tCell);
      lane.ta = tCell;
      lane.wa = WaOut[j];
      lane.busy = false;
      lane.iter = 1;
      if (++lane.j < cells) continue;
      endStep(lane.step, tCell, lane.wa, sumT, sumW);
      if (--stepsLeft == steps / 2 && doubtful) raise(err::kOverflow);
      lane.step = lane.step + kWavefrontLanes < steps ? lane.step + kWavefrontLanes : -1;
      lane.j = 0;
      lane.ta = pass.tin;
      lane.wa = pass.win;
    }
  }
  cellIter_ = 1;
  evaluations += evals;
}

// Every section's matrix is recorded from the process inlet face: a side
// section's pass marches from the other face when its air runs against the
// process air.
void RotorSolver::recordPass(const Pass& pass) {
  PassRecord& r = record.passes[pass.section - 1];
  const int cells = std::min(static_cast<int>(DepthCells), kProfileSize);
  const bool fromOtherFace = (pass.section == 2 && !s_->FlowDir2) || (pass.section == 3 && !s_->FlowDir3);
  r.present = true;
  r.steps = std::min(static_cast<int>(TimeSteps), kProfileSize);
  r.cells = cells;
  r.outletTemperature = stepTout_;
  r.outletMoisture = stepWout_;
  for (int d = 0; d < cells; ++d) {
    const int j = fromOtherFace ? cells - 1 - d : d;
    r.matrixTemperature[d] = Td[j];
    r.matrixLoading[d] = Wd[j];
  }
}

void RotorSolver::recordCycle(bool balanced) {
  CycleRecord c;
  c.cycle = cycles;
  c.outletTemperature = s_->Sect1Tout;
  c.outletMoisture = sect1WoutUnscaled_;
  c.balanced = balanced;
  if (balanced) {
    c.temperatureBalance = s_->Tbalance;
    c.moistureBalance = convergenceWbalance_;
    c.marchEnthalpyBalance = marchEnthalpyBalance();
  }
  record.cycles.push_back(c);
}

void RotorSolver::reverseProfiles() {
  const int cells = static_cast<int>(DepthCells);
  for (int j = 0; j < cells; ++j) {
    Wd[j] = WdNew[cells - 1 - j];
    Td[j] = TdNew[cells - 1 - j];
  }
}

RotorSolver::Pass RotorSolver::beginPass(int section, double g, double fraction, double tin, double win) {
  tSect = div(fraction, s_->RPH);
  dt = div(tSect, TimeSteps);
  s_->PassTout = s_->PassWout = 0;
  passHout_ = 0;
  Ta[0] = tin;
  Wa[0] = win;
  Rcur = div(dx * RhoMatrix, dt * g);
  Pass pass;
  pass.section = section;
  pass.g = g;
  pass.dt = dt;
  pass.gdt = dt * g;
  pass.kRate = section == 3 ? K3 : Kp;
  pass.rhMin = section == 3 && sel.rhMin3Positive ? RHmin3 : RHmin;
  pass.tin = tin;
  pass.win = win;
  return pass;
}

void RotorSolver::runPass(const Pass& pass) {
  marchSection(pass);
  sectHout_[pass.section - 1] = passHout_;
  if (recording) recordPass(pass);
}

void RotorSolver::processPass() {
  processEntry_ = {Wd, Td};
  const Pass pass = beginPass(1, G1, s_->Sect1Fraction, s_->Sect1Ti, s_->Sect1Wi);
  R1 = Rcur;
  runPass(pass);
  sect1WoutUnscaled_ = s_->PassWout;
  s_->Sect1Wout = s_->PerfFactor * s_->PassWout;
  s_->Sect1Tout = s_->PassTout;
}

void RotorSolver::sect2Pass() {
  runPass(beginPass(2, G2, s_->Sect2Fraction, s_->Sect2Ti, s_->Sect2Wi));
  s_->Sect2Wout = s_->PassWout;
  s_->Sect2Tout = s_->PassTout;
}

void RotorSolver::sect3Pass() {
  runPass(beginPass(3, G3, s_->Sect3Fraction, s_->Sect3Ti, s_->Sect3Wi));
  s_->Sect3Wout = s_->PassWout;
  s_->Sect3Tout = s_->PassTout;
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
  dT1 = s_->Sect1Fraction == 0 ? 0 : s_->Sect1Tout - s_->Sect1Ti;
  dT2 = s_->Sect2Fraction == 0 ? 0 : s_->Sect2Tout - s_->Sect2Ti;
  dT3 = s_->Sect3Tout - s_->Sect3Ti;
  TbalSum = sumOverSections(dT1, dT2, dT3);
  moistureChanges();
  WbalSum = sumOverSections(dW1, dW2, dW3);
  s_->Tbalance = div(TbalSum, div(dT2, R2));
  s_->Wbalance = div(WbalSum, div(dW2, R2));
  // The periodic state is judged on the moisture the matrix actually moved:
  // the performance factor scales the reported process outlet only (with
  // 100 % both are the same number).
  const double dW1Unscaled = s_->Sect1Fraction == 0 ? 0 : sect1WoutUnscaled_ - s_->Sect1Wi;
  convergenceWbalance_ = div(sumOverSections(dW1Unscaled, dW2, dW3), div(dW2, R2));
}

std::optional<double> RotorSolver::marchEnthalpyBalance() const {
  // Each stream's outlet enthalpy is the mean over its pass of the air's
  // (the enthalpy of the mean state differs from it by the spread of the
  // outlet temperature with the outlet humidity).
  const double h1 = s_->Sect1Fraction == 0 ? 0 : sectHout_[0] - Enthalpy(s_->Sect1Ti, s_->Sect1Wi);
  const double h2 = s_->Sect2Fraction == 0 ? 0 : sectHout_[1] - Enthalpy(s_->Sect2Ti, s_->Sect2Wi);
  const double h3 = s_->Sect3Fraction == 0 ? 0 : sectHout_[2] - Enthalpy(s_->Sect3Ti, s_->Sect3Wi);
  // Plain quotients: the capacity ratios are those the cycle's balances
  // divided by; a section 2 whose enthalpy hardly changes has no balance.
  const double perSect2 = h2 / R2;
  const double sum = s_->Sect3Fraction == 0 ? perSect2 + h1 / R1 : h3 / R3 + h1 / R1 + perSect2;
  const double balance = sum / perSect2;
  if (h2 == 0 || !std::isfinite(balance)) return std::nullopt;
  return balance;
}

double RotorSolver::sumOverSections(double d1, double d2, double d3) const {
  return s_->Sect3Fraction == 0 ? div(d2, R2) + div(d1, R1) : div(d3, R3) + div(d1, R1) + div(d2, R2);
}

void RotorSolver::moistureChanges() {
  dW1 = s_->Sect1Fraction == 0 ? 0 : s_->Sect1Wout - s_->Sect1Wi;
  dW2 = s_->Sect2Fraction == 0 ? 0 : s_->Sect2Wout - s_->Sect2Wi;
  dW3 = s_->Sect3Wout - s_->Sect3Wi;
}

void RotorSolver::iterate() {
  const double f2 = s_->Sect2Fraction, f3 = s_->Sect3Fraction;
  cycles = 0;
  evaluations = 0;
  passOfRun_ = 0;
  record.complete = false;
  record.stoppedAtCycleLimit = false;
  const double maxLoading = sorbent_->MaxLoading;
  logMaxLoading_.reset();
  if (maxLoading > 0 && std::isfinite(maxLoading)) logMaxLoading_ = std::log(maxLoading);
  if (recording) {
    record.passes = {};
    record.cycles.clear();
  }
  double tPrev = 0;
  // With a section 3 the first cycle starts at its pass, from the uniform
  // profile; its balances would use section 2 outlets that this run has not
  // computed, so that cycle always goes on to the next. A warm start holds
  // the matrix entering the process section, and starts there.
  bool firstCycle = true;
  const bool beganAtSect3 = f3 > 0 && !warmStart;
  bool startAtSect3 = beganAtSect3;
  if (!startAtSect3) processPass();

  for (;;) {
    if (!startAtSect3) {
      // C1
      if (f2 > 0) {
        if (!s_->FlowDir2) reverseProfiles();
        sect2Pass();
        if (s_->Sect3Fraction == 0 && !s_->FlowDir2) reverseProfiles();
      }
      // C2
      if (f2 > 0 && f3 > 0) {
        if (!s_->FlowDir2 && s_->FlowDir3) reverseProfiles();
        if (s_->FlowDir2 && !s_->FlowDir3) reverseProfiles();
        sect3Pass();
        if (!s_->FlowDir3) reverseProfiles();
      }
    }
    // C3, C4
    bool runSect3 = startAtSect3;
    if (!startAtSect3 && s_->Sect2Fraction == 0 && f3 > 0) {
      if (!s_->FlowDir3) reverseProfiles();
      runSect3 = true;
    }
    if (runSect3) {
      sect3Pass();
      if (!s_->FlowDir3) reverseProfiles();
    }
    const bool skipBalances = firstCycle && beganAtSect3;
    startAtSect3 = false;
    firstCycle = false;
    // C5
    processPass();
    // C6
    if (++cycles > maxCycles) {
      record.stoppedAtCycleLimit = recording;  // what the failed run left can still be looked at
      raise(err::kNoPeriodicState);
    }
    raiseIfCancelled(cancel);
    if (skipBalances) {
      if (recording) recordCycle(false);
      tPrev = s_->Sect1Tout;
      continue;
    }
    cycleBalances();
    if (recording) recordCycle(true);
    // C7, C8 (written so that a NaN never counts as settled)
    if (!(std::abs(tPrev - s_->Sect1Tout) <= kCycleTempTolC)) {
      tPrev = s_->Sect1Tout;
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
  // The march's own outlet and enthalpy balance, before the closure.
  marchSect2Tout = s_->Sect2Tout;
  marchHbalance = marchEnthalpyBalance();
  // Energy closure on section 2: its outlet temperature balances the
  // temperature changes of the others over the cycle. The conserving step
  // keeps the march's outlet and reports the closure's difference beside it.
  const double closedDT2 = s_->Sect3Fraction == 0 ? -div(dT1, R1) * R2 : -(div(dT3, R3) + div(dT1, R1)) * R2;
  closureDifference = s_->Sect2Ti + closedDT2 - marchSect2Tout;
  if (energyBalance == EnergyBalance::Classic) {
    dT2 = closedDT2;
    s_->Sect2Tout = s_->Sect2Ti + dT2;
  } else {
    dT2 = s_->Sect2Fraction == 0 ? 0 : s_->Sect2Tout - s_->Sect2Ti;
  }
  TbalSum = sumOverSections(dT1, dT2, dT3);
  s_->Tbalance = div(TbalSum, div(dT2, R2));
  moistureChanges();
  WbalSum = sumOverSections(dW1, dW2, dW3);
  s_->Wbalance = div(WbalSum, div(dW2, R2));
  // Pressure drops at the mean air temperature of each section.
  auto deltaPPa = [&](double vel, double tout, double tin) {
    const double meanF = units::fahrenheitFromCelsius((tout + tin) / 2);
    return DeltaP(s_->RotorDepthMM, vel / units::kMpsPerFpm, meanF, s_->PressRatio) * units::kPaPerInWC;
  };
  s_->Sect1DeltaP = deltaPPa(s_->Sect1Vel, s_->Sect1Tout, s_->Sect1Ti);
  s_->Sect2DeltaP = deltaPPa(s_->Sect2Vel, s_->Sect2Tout, s_->Sect2Ti);
  s_->Sect3DeltaP = deltaPPa(s_->Sect3Vel, s_->Sect3Tout, s_->Sect3Ti);
  // Enthalpy balance, as the temperature and moisture balances.
  dH1 = enthalpyChange(s_->Sect1Fraction, s_->Sect1Ti, s_->Sect1Wi, s_->Sect1Tout, s_->Sect1Wout);
  dH2 = enthalpyChange(s_->Sect2Fraction, s_->Sect2Ti, s_->Sect2Wi, s_->Sect2Tout, s_->Sect2Wout);
  dH3 = Enthalpy(s_->Sect3Tout, s_->Sect3Wout) - Enthalpy(s_->Sect3Ti, s_->Sect3Wi);
  s_->Hbalance = dH2 != 0 ? div(sumOverSections(dH1, dH2, dH3), div(dH2, R2)) : 0;
  // The matrix leaves the process section with the loading it entered with,
  // taken as Wmin, plus what it took from the process air.
  Wfinal = Wmin - div(dW1, div(s_->RotorDepth * RhoMatrix, G1 * tSect));
  record.complete = recording;
}

double DeltaP(double rotorDepthMM, double velocityFpm, double tempF, double pRatio) {
  const double vc = div(velocityFpm * (tempF + units::kRankineOffset) / kStandardAirRankine, pRatio);  // ft/min of standard air
  const double per400mm = 0.002480046 * vc + 1.4567e-6 * vc * vc;          // in. WC per 400 mm
  return per400mm * rotorDepthMM / 400 * 0.95;
}

}  // namespace zelbar
