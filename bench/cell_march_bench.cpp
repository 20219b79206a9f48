// Speed of the cell march against the arithmetic of one cell evaluation: the
// design case at 12 rev/h with the cells of each anti-diagonal stepped
// together and one after the other, each as ns per evaluation and as a
// ratio to one evaluation's own dependent chain, measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "component/cls_zelbar.h"
#include "component/design_case.h"
#include "engine/engine.h"
#include "psychro/psychrometrics.h"
#include "toolkit/fp.h"

namespace {

using namespace zelbar;

// The goal: a cell evaluation within this share of its own chain.
constexpr double kGoalRatio = 0.65;

// One evaluation of the vapour-pressure law after another, each feeding the
// next its temperature: the saturation pressure with its logarithm and
// exponential, the equilibrium vapour pressure, the moisture change with its
// clamps and divisions, the temperature from the mixed enthalpy, the average.
// Values of a cell of the design case's process pass.
double evaluationChain(long n, double tStart) {
  const double wa = 0.013, wd = 0.08, rhIso = 0.35, rhMax = 0.47, rhMin = 0.02;
  const double wMin = 0.02, wMax = 0.3, k = 505, dt = 0.0025, dx = 0.008, rho = 400, gdt = 36;
  const double pv = fp::div(1.0 * wa, wa + psychro::kMolWeightRatio);
  const double hMix = psychro::Enthalpy(tStart, wa);
  double tGuess = tStart;
  for (long i = 0; i < n; ++i) {
    const double psat = psychro::SatPress(tGuess);
    double rhEq = rhIso;
    if (rhEq > rhMax) rhEq = rhMax;
    if (rhEq < rhMin) rhEq = rhMin;
    const double pvEq = rhEq * psat;
    benchmark::DoNotOptimize(fp::div(psychro::kMolWeightRatio * pvEq, 1.0 - pvEq));  // the air in equilibrium
    double dWd = (pv - pvEq) * k * dt;
    double wdNew = fp::checked(wd + dWd);
    if (wdNew < wMin) wdNew = wMin;
    if (wdNew > wMax) wdNew = wMax;
    dWd = wdNew - wd;
    const double waOut = wa - fp::div(dWd * dx * rho, gdt);
    const double tCell = psychro::TempFromEnthalpy(hMix, waOut);
    tGuess = (tGuess + tCell) / 2;
  }
  return tGuess;
}

void BM_EvaluationChain(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(evaluationChain(1000, 50.0));
  state.counters["s_per_eval"] =
      benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EvaluationChain);

double nsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

// The design case's solver runs at 12 rev/h, each followed by the chain of
// as many evaluations as the run made. The best time of each over the
// iterations gives the ratio, so that a machine busy with other work shows
// less in it.
void cellMarch(benchmark::State& state, bool interleave) {
  Engine engine;
  engine.Main();
  clsZelbar host(engine);
  applyDesignCase(host);
  host.iRPH = 12;
  engine.frmMain.solver.interleaveCells = interleave;
  double bestRunNs = 1e300, bestChainNs = 1e300;
  long evaluations = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    host.Calculate();
    const double runNs = nsSince(start);
    benchmark::DoNotOptimize(host.oSect1Wout);
    evaluations = engine.frmMain.solver.evaluations;
    state.PauseTiming();
    start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(evaluationChain(evaluations, 50.0));
    const double chainNs = nsSince(start);
    state.ResumeTiming();
    bestRunNs = std::min(bestRunNs, runNs / static_cast<double>(evaluations));
    bestChainNs = std::min(bestChainNs, chainNs / static_cast<double>(evaluations));
  }
  state.counters["evaluations"] = static_cast<double>(evaluations);
  state.counters["ns_per_eval"] = bestRunNs;
  state.counters["chain_ns_per_eval"] = bestChainNs;
  state.counters["ratio_to_chain"] = bestRunNs / bestChainNs;
  state.counters["goal_ratio"] = kGoalRatio;
}

void BM_CellMarchWavefront(benchmark::State& state) { cellMarch(state, true); }
BENCHMARK(BM_CellMarchWavefront)->Unit(benchmark::kMillisecond);

void BM_CellMarchSequential(benchmark::State& state) { cellMarch(state, false); }
BENCHMARK(BM_CellMarchSequential)->Unit(benchmark::kMillisecond);

}  // namespace
