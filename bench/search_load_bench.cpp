// The design speed search on 8 workers against the same search trial after
// trial, on an idle machine and under load (a child process keeping one
// spinning thread on every core, for a bounded time), with the CPU time each
// search costs. Each search is followed by a pause, as a host that calls
// once in a while leaves one, and the CPU time of that pause counts too:
// workers that keep spinning after a search cost it.
//
// Goals: under load parallel_per_sequential <= 1.0; idle <= 0.35 (8 or more
// cores); cpu_per_sequential_cpu <= 1.5.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "component/cls_zelbar.h"
#include "component/design_case.h"
#include "engine/engine.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kPause{20};       // between two searches
constexpr std::chrono::seconds kLoadAtMost{120};      // the load process ends by itself after this

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// A child process spinning one thread on each core until killed (or kLoadAtMost).
class Load {
 public:
  Load() {
    pid_ = fork();
    if (pid_ != 0) return;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const auto until = Clock::now() + kLoadAtMost;
    std::atomic<bool> stop{false};
    std::vector<std::thread> spinners;
    for (unsigned i = 0; i < cores; ++i)
      spinners.emplace_back([&] {
        unsigned long spins = 0;
        while (!stop.load(std::memory_order_relaxed) && Clock::now() < until) benchmark::DoNotOptimize(++spins);
      });
    for (std::thread& t : spinners) t.join();
    _exit(0);
  }
  ~Load() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
};

struct Timed {
  double wallSeconds = 0, cpuSeconds = 0;
  double wout = 0;
  size_t trials = 0;
};

Timed timedSearch(zelbar::Engine& engine) {
  zelbar::clsZelbar host(engine);
  zelbar::applyDesignCase(host);  // iRPH 0: the speed search
  Timed t;
  const double cpu0 = processCpuSeconds();
  const auto t0 = Clock::now();
  host.Calculate();
  t.wallSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
  std::this_thread::sleep_for(kPause);
  t.cpuSeconds = processCpuSeconds() - cpu0;
  t.wout = host.oSect1Wout;
  t.trials = engine.frmMain.trials.size();
  return t;
}

void searches(benchmark::State& state, bool loaded) {
  zelbar::Engine sequential, parallel;
  sequential.Main();
  parallel.Main();
  parallel.searchPool.setJobs(8);
  std::unique_ptr<Load> load = loaded ? std::make_unique<Load>() : nullptr;
  Timed one, many;
  bool same = true;
  for (auto _ : state) {
    const Timed a = timedSearch(sequential), b = timedSearch(parallel);
    one.wallSeconds += a.wallSeconds, one.cpuSeconds += a.cpuSeconds;
    many.wallSeconds += b.wallSeconds, many.cpuSeconds += b.cpuSeconds;
    same &= a.wout == b.wout && a.trials == b.trials;
  }
  load.reset();
  if (!same) state.SkipWithError("the searches differ");
  const double n = static_cast<double>(state.iterations());
  state.counters["sequential_ms"] = 1e3 * one.wallSeconds / n;
  state.counters["parallel_ms"] = 1e3 * many.wallSeconds / n;
  state.counters["parallel_per_sequential"] = many.wallSeconds / one.wallSeconds;
  state.counters["sequential_cpu_ms"] = 1e3 * one.cpuSeconds / n;
  state.counters["parallel_cpu_ms"] = 1e3 * many.cpuSeconds / n;
  state.counters["cpu_per_sequential_cpu"] = many.cpuSeconds / one.cpuSeconds;
  state.counters["cores"] = std::thread::hardware_concurrency();
}

void BM_SearchIdle(benchmark::State& state) { searches(state, false); }
void BM_SearchUnderLoad(benchmark::State& state) { searches(state, true); }
BENCHMARK(BM_SearchIdle)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_SearchUnderLoad)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
