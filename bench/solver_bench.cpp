// Speed of the rotor solver: one run of the design case at 12 rev/h, the
// design case through the speed search, and the mathematics that one cell
// evaluation cannot avoid (the baseline the solver is compared with).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "component/cls_zelbar.h"
#include "component/design_case.h"
#include "engine/engine.h"

namespace {

using namespace zelbar;

// One evaluation's unavoidable library calls as a dependent chain: the
// logarithm and exponential of the saturation-pressure form that is taken,
// and those of the Freundlich isotherm.
double baselineChain(long n, double seed) {
  double t = seed;
  for (long i = 0; i < n; ++i) {
    const double tempR = t * 1.8 + 491.67;
    const double psat = std::exp(6.5459673 * std::log(tempR) - 10440.397 / tempR - 11.29465);
    const double rh = std::exp((std::log(0.1 + psat * 1e-3) - std::log(0.45)) / 0.6);
    t = seed + rh * 1e-6;  // the next evaluation needs this one
  }
  return t;
}

double baselineNsPerEvaluation() {
  static const double ns = [] {
    constexpr long kN = 2'000'000;
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(baselineChain(kN, 50.0));
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / kN;
  }();
  return ns;
}

void BM_Baseline(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(baselineChain(1000, 50.0));
  state.SetItemsProcessed(state.iterations() * 1000);
  state.counters["s_per_eval"] =
      benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Baseline);

// Runs the design case at a speed (0: the speed search); returns the time
// per cell evaluation of the runs, ns.
double runHost(benchmark::State& state, double rph) {
  Engine engine;
  engine.Main();
  clsZelbar host(engine);
  applyDesignCase(host);
  host.iRPH = rph;
  long evaluations = 0;
  double elapsedNs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    host.Calculate();
    elapsedNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    evaluations += engine.frmMain.solver.evaluations;
    benchmark::DoNotOptimize(host.oSect1Wout);
  }
  const double nsPerEval = elapsedNs / static_cast<double>(evaluations);
  state.counters["cycles"] = static_cast<double>(engine.frmMain.solver.cycles);
  state.counters["evaluations"] = static_cast<double>(engine.frmMain.solver.evaluations);
  state.counters["oRPH"] = host.oRPH;
  return nsPerEval;
}

// Evaluations count every pass through the moisture and temperature steps
// of a cell; the time per evaluation includes everything else of the run.
void BM_SolverRun12RPH(benchmark::State& state) {
  const double nsPerEval = runHost(state, 12);
  state.counters["ns_per_eval"] = nsPerEval;
  state.counters["baseline_ns_per_eval"] = baselineNsPerEvaluation();
  state.counters["ratio_to_baseline"] = nsPerEval / baselineNsPerEvaluation();
}
BENCHMARK(BM_SolverRun12RPH)->Unit(benchmark::kMillisecond);

void BM_DesignSpeedSearch(benchmark::State& state) { runHost(state, 0); }
BENCHMARK(BM_DesignSpeedSearch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
