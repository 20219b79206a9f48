// The design speed search on 8 workers against the same search trial after
// trial, timed alternately in the same run on two started engines. Goal
// (8 or more cores): search_8_per_1 <= 0.35. Every result of the two must
// be the same.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "component/cls_zelbar.h"
#include "component/design_case.h"
#include "engine/engine.h"

namespace {

using Clock = std::chrono::steady_clock;

Clock::duration timedSearch(zelbar::Engine& engine, double& wout, size_t& trials) {
  zelbar::clsZelbar host(engine);
  zelbar::applyDesignCase(host);  // iRPH 0: the speed search
  const auto t0 = Clock::now();
  host.Calculate();
  const auto t1 = Clock::now();
  wout = host.oSect1Wout;
  trials = engine.frmMain.trials.size();
  return t1 - t0;
}

void BM_DesignSearch(benchmark::State& state) {
  const int jobs = static_cast<int>(state.range(0));
  zelbar::Engine sequential, parallel;
  sequential.Main();
  parallel.Main();
  parallel.searchPool.setJobs(jobs);
  Clock::duration one{}, many{};
  bool same = true;
  for (auto _ : state) {
    double w1 = 0, wn = 0;
    size_t n1 = 0, nn = 0;
    one += timedSearch(sequential, w1, n1);
    many += timedSearch(parallel, wn, nn);
    same &= w1 == wn && n1 == nn;
  }
  if (!same) state.SkipWithError("the searches differ");
  const double n = static_cast<double>(state.iterations());
  state.counters["sequential_ms"] = std::chrono::duration<double, std::milli>(one).count() / n;
  state.counters["parallel_ms"] = std::chrono::duration<double, std::milli>(many).count() / n;
  state.counters["parallel_per_sequential"] = std::chrono::duration<double>(many) / std::chrono::duration<double>(one);
  state.counters["cores"] = std::thread::hardware_concurrency();
}
BENCHMARK(BM_DesignSearch)->Arg(8)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
