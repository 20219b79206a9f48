// BM_CaseSweepRowCost: one row of `zelbar sweep --base` on its worker's case
// engine (the row's key set, the restore of the start-up snapshot, the case
// entered, Calculate, the output fields) against the row's own calculation
// (the same case entered into a newly started engine and calculated, the
// start-up not timed), timed alternately in the same run. The case is one
// solver run, so that the restore weighs as much as it can.
// Goal: row_per_calc <= 1.3.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "case/case.h"
#include "engine/engine.h"
#include "sweep_base.h"

namespace {

using namespace zelbar;

constexpr int kTemperatures = 11;  // process inlets 80 to 90 °F

cli::BaseSweep temperatureRows() {
  cli::BaseSweep sweep;
  sweep.base = cases::designCase(cases::UnitSystem::IP);
  sweep.base.rotor.search = false;
  sweep.base.rotor.speed = 12;
  sweep.keys = {"process.temperature"};
  for (int i = 0; i < kTemperatures; ++i)
    sweep.rows.push_back({static_cast<size_t>(i + 2), {std::to_string(80 + i)}});
  sweep.source = "bench";
  return sweep;
}

void BM_CaseSweepRowCost(benchmark::State& state) {
  const cli::BaseSweep sweep = temperatureRows();
  cli::SweepEngine worker(sweep.locale);
  using Clock = std::chrono::steady_clock;
  Clock::duration row{}, calc{};
  bool failed = cli::runBaseSweepRow(sweep, 0, worker).failed;  // the worker's start-up
  size_t i = 0;
  for (auto _ : state) {
    const size_t r = i++ % sweep.rows.size();
    const auto t0 = Clock::now();
    cli::SweepResult out = cli::runBaseSweepRow(sweep, r, worker);
    const auto t1 = Clock::now();
    state.PauseTiming();
    cases::Case c = sweep.base;
    cases::setCaseKey(c, sweep.keys[0], sweep.rows[r].fields[0]);
    const std::unique_ptr<Engine> started = cases::startedEngine(sweep.locale);
    state.ResumeTiming();
    const auto t2 = Clock::now();
    const cases::RunResult own = cases::runCase(*started, c);
    const auto t3 = Clock::now();
    failed |= out.failed || own.error.has_value();
    benchmark::DoNotOptimize(out.fields.data());
    benchmark::DoNotOptimize(own.results);
    row += t1 - t0;
    calc += t3 - t2;
  }
  if (failed) state.SkipWithError("a row failed");
  const double n = static_cast<double>(state.iterations());
  state.counters["row_ms"] = std::chrono::duration<double, std::milli>(row).count() / n;
  state.counters["calc_ms"] = std::chrono::duration<double, std::milli>(calc).count() / n;
  state.counters["row_per_calc"] = std::chrono::duration<double>(row) / std::chrono::duration<double>(calc);
}
BENCHMARK(BM_CaseSweepRowCost)->Unit(benchmark::kMillisecond);

}  // namespace
