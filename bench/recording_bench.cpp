// The cost of recording profiles: the design run at 10 rev/h by the solver
// as it was before runs could record (bench/baseline), by today's with
// recording off and with it on, interleaved on copies of one model state.
// The ratios of the best times over the iterations are the figures; with
// recording off the run is to stay within 2 % of the solver before.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "baseline/rotor_solver_before_recording.h"
#include "component/cls_zelbar.h"
#include "component/design_case.h"
#include "engine/engine.h"

namespace {

using namespace zelbar;

constexpr double kGoalRatio = 1.02;  // recording off against the solver before

// One solver run as the window's calculation makes it, with the settings of
// an engine's solver.
template <class Solver>
void runOnce(Solver& r, const RotorSolver& from) {
  r.c = from.c;
  r.sel = from.sel;
  r.RhoMatrix = from.RhoMatrix;
  r.TimeSteps = from.TimeSteps;
  r.DepthCells = from.DepthCells;
  r.Kp = from.Kp;
  r.K3 = from.K3;
  r.RHmin3 = from.RHmin3;
  r.FactorA = from.FactorA;
  r.interleaveCells = from.interleaveCells;
  r.clearProfiles();
  r.hottestInlet();
  r.massFluxesAndDurations();
  r.passGeometry();
  r.startProcessInlet();
  r.capacityRatios();
  r.loadingBounds();
  r.initialProfile();
  r.iterate();
  r.closeBalances();
}

template <class Solver>
double timedRunNs(Solver& r, const RotorSolver& from) {
  const auto start = std::chrono::steady_clock::now();
  runOnce(r, from);
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

void BM_RecordingCost(benchmark::State& state) {
  Engine engine;
  engine.Main();
  clsZelbar host(engine);
  applyDesignCase(host);
  host.iRPH = 10;
  host.Calculate();
  const RotorSolver& settings = engine.frmMain.solver;

  ModelState beforeState = engine.state, offState = engine.state, onState = engine.state;
  baseline::RotorSolver before(beforeState, engine.frmMain.sorbent);
  RotorSolver off(offState, engine.frmMain.sorbent), on(onState, engine.frmMain.sorbent);
  on.recording = true;
  double bestBefore = 1e300, bestOff = 1e300, bestOn = 1e300;
  for (auto _ : state) {
    bestBefore = std::min(bestBefore, timedRunNs(before, settings));
    bestOff = std::min(bestOff, timedRunNs(off, settings));
    bestOn = std::min(bestOn, timedRunNs(on, settings));
  }
  // The three make the same run.
  if (beforeState.Sect1Wout != offState.Sect1Wout || offState.Sect1Wout != onState.Sect1Wout ||
      before.evaluations != off.evaluations || !on.record.complete) {
    state.SkipWithError("the solvers' runs differ");
    return;
  }
  state.counters["before_ms"] = bestBefore / 1e6;
  state.counters["off_ms"] = bestOff / 1e6;
  state.counters["on_ms"] = bestOn / 1e6;
  state.counters["off_to_before"] = bestOff / bestBefore;
  state.counters["on_to_before"] = bestOn / bestBefore;
  state.counters["goal"] = kGoalRatio;
}
BENCHMARK(BM_RecordingCost)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
