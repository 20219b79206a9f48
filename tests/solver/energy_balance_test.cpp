#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "model/units.h"
#include "psychro/psychrometrics.h"
#include "solver/rotor_solver.h"

namespace zelbar {
namespace {

// Enthalpy of the air that passes a cell and of the cell (matrix and
// adsorbed water as liquid water), kJ per m² of face.
double cellEnthalpy(const RotorSolver::CellStepResult& r, const CellState& s) {
  const double cpMatrix = 0.23 * units::kKJPerKcal, cpWater = units::kKJPerKcal;
  return r.airKg * psychro::Enthalpy(s.ta, s.wa) + r.matrixKg * (cpMatrix + cpWater * s.wd) * s.td;
}
double cellWater(const RotorSolver::CellStepResult& r, const CellState& s) {
  return r.airKg * s.wa + r.matrixKg * s.wd;
}

struct Selection {
  int model;
  std::vector<int> isotherms;
};

// The design case's first phase with a model and its isotherms selected.
void startRun(Engine& e, const Selection& sel) {
  e.Main();
  FrmMain& w = e.frmMain;
  w.mnuOptRPH->click();
  w.optModel(sel.model).setValue(true);
  for (int i : {0, 1, 2, 3, 6}) w.chkIso(i).setValue(0);
  for (int i : sel.isotherms) w.chkIso(i).setValue(1);
  w.OptimizeRPH();
}

// States of a cell (°C, kg/kg) between the loading bounds wmin and wmax of a run.
struct NamedState {
  const char* what;
  int section;
  CellState in;
  int loadingChange;  // +1 adsorbs, -1 desorbs, 0 stays at its bound
};
std::vector<NamedState> cellStates(double wmin, double wmax) {
  const double mid = (wmin + wmax) / 2;
  return {
      {"adsorbing process air", 1, {30, 0.013, 35, wmin + 0.1 * (wmax - wmin)}, +1},
      {"desorbing hot air", 2, {120, 0.013, 45, mid}, -1},
      {"at the lower loading bound in hot dry air", 2, {135, 0.008, 125, wmin}, 0},
      {"at the upper loading bound in moist air", 1, {28, 0.0155, 33, wmax}, 0},
      {"near saturation", 1, {30, 0.0268, 32, mid}, +1},
  };
}

const std::vector<Selection>& everySelection() {
  static const std::vector<Selection> all = {
      {0, {0}}, {0, {1}}, {0, {2}}, {0, {3}},         {1, {0}}, {1, {1}}, {1, {2}},
      {1, {3}}, {1, {2, 6}}, {2, {0}}, {2, {1}}, {2, {2}}, {2, {3}}, {3, {0}},
  };
  return all;
}

// One conserving cell step keeps the water and the enthalpy of the air and
// the cell, for every cell model and isotherm and for states that adsorb,
// desorb, sit at the loading bounds and come near saturation; the air and the
// matrix leave at one temperature, the loading within its bounds.
TEST(ConservingCellStep, KeepsWaterAndEnthalpy) {
  for (const Selection& sel : everySelection()) {
    Engine e;
    startRun(e, sel);
    RotorSolver& r = e.frmMain.solver;
    r.energyBalance = EnergyBalance::Conserving;
    for (const NamedState& s : cellStates(r.Wmin, r.Wmax)) {
      const std::string what = "model " + std::to_string(sel.model) + ", isotherm " +
                               std::to_string(sel.isotherms.back()) + ": " + s.what;
      const RotorSolver::CellStepResult step = r.stepCell(s.section, s.in);
      const CellState& out = step.out;
      EXPECT_EQ(out.ta, out.td) << what;
      EXPECT_GE(out.wd, r.Wmin) << what;
      EXPECT_LE(out.wd, r.Wmax) << what;
      EXPECT_EQ((out.wd > s.in.wd) - (out.wd < s.in.wd), s.loadingChange) << what;
      const double h0 = cellEnthalpy(step, s.in), h1 = cellEnthalpy(step, out);
      EXPECT_LE(std::abs(h1 - h0), 1e-12 * std::abs(h0)) << what;
      const double w0 = cellWater(step, s.in), w1 = cellWater(step, out);
      EXPECT_LE(std::abs(w1 - w0), 1e-12 * w0) << what;
    }
  }
}

// The classic step on the same states: its water balance closes, its
// enthalpy does not, by amounts pinned here (the enthalpy's change over its
// value before, per state of cellStates, per selection of everySelection).
// The mix warms an adsorbing cell's air too little and cools a desorbing
// one's too much.
TEST(ClassicCellStep, ShowsItsKnownImbalance) {
  const double pinned[][5] = {
      {0.0218835643841, -0.0232109362434, -5.00877035799e-06, 2.55465277129e-06, 0.00998791041638},
      {0.0293793453776, -0.0365307804595, -4.98924317968e-06, 3.06964197769e-06, 0.0171424820556},
      {0.0307154234476, -0.0323440108717, -5.32350721101e-06, 3.05604870857e-06, 0.015736076051},
      {0.0184023396066, -0.019035271438, -4.98203820405e-06, 2.35653095616e-06, 0.00775698467722},
      {0.00392031348271, -0.0340416383884, -5.00877035799e-06, 2.55465277129e-06, 0.00466674054422},
      {0.00382120526194, -0.0350441467982, -4.98924317968e-06, 3.06964197769e-06, 0.00497008485504},
      {0.00406518681937, -0.0336853957685, -5.32350721101e-06, 3.05604870857e-06, 0.00515092838704},
      {0.00367863744568, -0.0386730290606, -4.98203820405e-06, 2.35653095616e-06, 0.00411800276748},
      {0.00284551220083, -0.0526378605756, -5.32350721101e-06, 3.05604870857e-06, 0.0032380837936},
      {0.002456797552, -0.0293767007319, -5.00877035799e-06, 2.55465277129e-06, 0.0030638212717},
      {0.00240278434299, -0.0300298464163, -4.98924317968e-06, 3.06964197769e-06, 0.00326729891393},
      {0.00255015661477, -0.0286385716959, -5.32350721101e-06, 3.05604870857e-06, 0.00337683687053},
      {0.00232234289886, -0.0346663915058, -4.98203820405e-06, 2.35653095616e-06, 0.00272767720006},
      {0.00255723420575, -0.02327807303, -5.00877035799e-06, 2.55465277129e-06, 0.00309081421685},
  };
  size_t n = 0;
  for (const Selection& sel : everySelection()) {
    Engine e;
    startRun(e, sel);
    RotorSolver& r = e.frmMain.solver;
    size_t k = 0;
    for (const NamedState& s : cellStates(r.Wmin, r.Wmax)) {
      const std::string what = "model " + std::to_string(sel.model) + ", isotherm " +
                               std::to_string(sel.isotherms.back()) + ": " + s.what;
      const RotorSolver::CellStepResult step = r.stepCell(s.section, s.in);
      const double h0 = cellEnthalpy(step, s.in), h1 = cellEnthalpy(step, step.out);
      EXPECT_NEAR((h1 - h0) / h0, pinned[n][k], 1e-10 * std::abs(pinned[n][k])) << what;
      const double w0 = cellWater(step, s.in), w1 = cellWater(step, step.out);
      EXPECT_LE(std::abs(w1 - w0), 1e-12 * w0) << what;
      ++k;
    }
    ++n;
  }
}

}  // namespace
}  // namespace zelbar

namespace zelbar {
namespace {

// The conserving step with the cells of an anti-diagonal stepped together
// gives every number and count of the march one cell after the other, for
// every cell model; the march's enthalpy balance then closes where the
// classic one leaves some 40 % of the reactivation air's enthalpy change.
TEST(ConservingMarch, InterleavedEqualsSequentialAndTheEnthalpyBalanceCloses) {
  for (const Selection& sel : everySelection()) {
    const std::string what = "model " + std::to_string(sel.model) + ", isotherm " + std::to_string(sel.isotherms.back());
    Engine interleaved, sequential;
    for (Engine* e : {&interleaved, &sequential}) {
      startRun(*e, sel);
      e->frmMain.solver.energyBalance = EnergyBalance::Conserving;
    }
    sequential.frmMain.solver.interleaveCells = false;
    interleaved.frmMain.OptimizeRPH();
    sequential.frmMain.OptimizeRPH();
    const RotorSolver &a = interleaved.frmMain.solver, &b = sequential.frmMain.solver;
    EXPECT_EQ(interleaved.state, sequential.state) << what;
    EXPECT_EQ(a.evaluations, b.evaluations) << what;
    EXPECT_EQ(a.cycles, b.cycles) << what;
    ASSERT_TRUE(a.marchHbalance) << what;
    EXPECT_LT(std::abs(*a.marchHbalance), 0.005) << what;
    // The reported reactivation outlet is the march's; the closure only beside it.
    EXPECT_EQ(interleaved.state.Sect2Tout, a.marchSect2Tout) << what;
  }
}

}  // namespace
}  // namespace zelbar
