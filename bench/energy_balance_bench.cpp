// Cost of the energy-conserving cell step against the classic one: the
// design case at 12 rev/h run with each step in turn, in the same loop, as
// ns per cell evaluation (the transfer law at one temperature with its
// loading bounds and balance) and per run. The ratio per evaluation is the
// goal's figure; the best time of each over the iterations gives it, so that
// a machine busy with other work shows less in it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "component/cls_zelbar.h"
#include "component/design_case.h"
#include "engine/engine.h"

namespace {

using namespace zelbar;

// The goal: a conserving evaluation within this multiple of a classic one.
constexpr double kGoalRatio = 1.3;

double nsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

struct Timed {
  double bestRunNs = 1e300;
  long evaluations = 0;
};

void timeRun(Engine& engine, clsZelbar& host, EnergyBalance step, Timed& t) {
  engine.frmMain.solver.energyBalance = step;
  const auto start = std::chrono::steady_clock::now();
  host.Calculate();
  const double ns = nsSince(start);
  benchmark::DoNotOptimize(host.oSect1Wout);
  t.bestRunNs = std::min(t.bestRunNs, ns);
  t.evaluations = engine.frmMain.solver.evaluations;
}

void BM_ConservingAgainstClassicStep(benchmark::State& state) {
  Engine engine;
  engine.Main();
  clsZelbar host(engine);
  applyDesignCase(host);
  host.iRPH = 12;
  Timed classic, conserving;
  for (auto _ : state) {
    timeRun(engine, host, EnergyBalance::Classic, classic);
    timeRun(engine, host, EnergyBalance::Conserving, conserving);
  }
  const double classicPerEval = classic.bestRunNs / static_cast<double>(classic.evaluations);
  const double conservingPerEval = conserving.bestRunNs / static_cast<double>(conserving.evaluations);
  state.counters["classic_evaluations"] = static_cast<double>(classic.evaluations);
  state.counters["conserving_evaluations"] = static_cast<double>(conserving.evaluations);
  state.counters["classic_ns_per_eval"] = classicPerEval;
  state.counters["conserving_ns_per_eval"] = conservingPerEval;
  state.counters["ratio_per_eval"] = conservingPerEval / classicPerEval;
  state.counters["ratio_per_run"] = conserving.bestRunNs / classic.bestRunNs;
  state.counters["goal_ratio"] = kGoalRatio;
}
BENCHMARK(BM_ConservingAgainstClassicStep)->Unit(benchmark::kMillisecond);

}  // namespace
