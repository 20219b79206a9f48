// Throughput of `zelbar sweep` against the number of engines working side by
// side: rows per second of wall time for N = 1, 2, 4, ... up to the number
// of cores, with 4 rows for each engine so that every thread has the same
// work. The goal is at least 0.8 × N times the rows per second of N = 1.
#include <benchmark/benchmark.h>

#include <string>
#include <thread>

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

void engineCounts(benchmark::internal::Benchmark* b) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  for (int n = 1; n < cores; n *= 2) b->Arg(n);
  b->Arg(cores);
}

BENCHMARK(BM_Sweep)->Apply(engineCounts)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
