// Throughput of `zelbar sweep` against the number of engines working side by
// side: rows per second of wall time for N = 1, 2, 4, ... up to the number
// of cores, with 4 rows for each engine so that every thread has the same
// work. The goal is at least 0.8 × N times the rows per second of N = 1.
//
// BM_SweepRowCost: one sweep row on a worker's engine (the restore of its
// start-up snapshot, the host object, the row's inputs, Calculate) against
// the row's own calculation on a started engine, timed alternately in the
// same run. Goal: row_per_calc <= 1.3.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

#include "component/cls_zelbar.h"
#include "component/design_case.h"
#include "engine/engine.h"

#include "sweep_run.h"
#include "sweep_table.h"

namespace {

using namespace zelbar::cli;

constexpr int kRowsPerEngine = 4;

// Design-case rows with the process inlet from 80 to 90 °F.
SweepTable designRows(size_t count) {
  std::string csv = "iSect1Ti,iSect1Wi\n";
  for (size_t i = 0; i < count; ++i) csv += std::to_string(80 + static_cast<int>(i % 11)) + ",91\n";
  return parseSweepCsv(csv, "bench");
}

void BM_Sweep(benchmark::State& state) {
  const unsigned jobs = static_cast<unsigned>(state.range(0));
  const SweepTable table = designRows(jobs * kRowsPerEngine);
  size_t failed = 0;
  for (auto _ : state) {
    runSweep(table, jobs, [&](SweepResult&& r) {
      failed += r.failed;
      benchmark::DoNotOptimize(r.fields.data());
    });
  }
  if (failed > 0) state.SkipWithError("a row failed");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(table.rows.size()));
  state.counters["engines"] = jobs;
}

void BM_SweepRowCost(benchmark::State& state) {
  const SweepTable table = designRows(1);
  SweepEngine worker;
  zelbar::Engine started;
  started.Main();
  using Clock = std::chrono::steady_clock;
  Clock::duration row{}, calc{};
  bool failed = runSweepRow(table, table.rows[0], worker).failed;  // the worker's start-up
  for (auto _ : state) {
    const auto t0 = Clock::now();
    SweepResult r = runSweepRow(table, table.rows[0], worker);
    const auto t1 = Clock::now();
    zelbar::clsZelbar host(started);
    zelbar::applyDesignCase(host);
    host.iRPH = 12;
    host.iSect1Ti = 80;
    host.iSect1Wi = 91;
    host.Calculate();
    const auto t2 = Clock::now();
    failed |= r.failed;
    benchmark::DoNotOptimize(r.fields.data());
    row += t1 - t0;
    calc += t2 - t1;
  }
  if (failed) state.SkipWithError("a row failed");
  const double n = static_cast<double>(state.iterations());
  state.counters["row_ms"] = std::chrono::duration<double, std::milli>(row).count() / n;
  state.counters["calc_ms"] = std::chrono::duration<double, std::milli>(calc).count() / n;
  state.counters["row_per_calc"] = std::chrono::duration<double>(row) / std::chrono::duration<double>(calc);
}
BENCHMARK(BM_SweepRowCost)->Unit(benchmark::kMillisecond);

void engineCounts(benchmark::internal::Benchmark* b) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  for (int n = 1; n < cores; n *= 2) b->Arg(n);
  b->Arg(cores);
}

BENCHMARK(BM_Sweep)->Apply(engineCounts)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
