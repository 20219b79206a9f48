// BM_WarmStartYear: days of a year's hours at a fixed speed on one engine,
// each hour warm-started from the hour before (solver.warm_start) against
// the same hours from the usual cold start, timed alternately in the same
// run. Reports the time and the solver cycles of the warm hours per cold.
// Goal: warm_per_cold <= 0.75.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "case/case.h"
#include "weather/weather.h"
#include "year/year.h"

namespace {

using namespace zelbar;

constexpr size_t kDays = 8;  // spread over the year, 24 hours each

void BM_WarmStartYear(benchmark::State& state) {
  const std::filesystem::path file = std::filesystem::path(ZELBAR_WEATHER_DIR) / "723170TYA.CSV";
  if (!std::filesystem::exists(file)) {
    state.SkipWithError("no weather file");
    return;
  }
  const weather::Weather w = weather::readWeatherFile(file);
  year::YearCase y{cases::designCase(cases::UnitSystem::IP), {}};
  y.base.rotor.search = false;
  year::YearOptions options;
  options.jobs = 1;
  for (size_t d = 0; d < kDays; ++d)
    for (size_t h = 0; h < 24; ++h) options.hours.push_back(d * (8760 / kDays) + h);
  year::YearCase warmCase = y;
  warmCase.base.solver.warmStart = true;

  using Clock = std::chrono::steady_clock;
  Clock::duration warmTime{}, coldTime{};
  long warmCycles = 0, coldCycles = 0;
  auto cycles = [](const year::Year& r) {
    long n = 0;
    for (const year::HourResult& h : r.hours) n += h.run ? h.run->cycles : 0;
    return n;
  };
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const year::Year cold = year::runYear(y, w, options);
    const auto t1 = Clock::now();
    const year::Year warm = year::runYear(warmCase, w, options);
    const auto t2 = Clock::now();
    coldTime += t1 - t0;
    warmTime += t2 - t1;
    coldCycles += cycles(cold);
    warmCycles += cycles(warm);
    benchmark::DoNotOptimize(warm.summary.year.water);
  }
  using Seconds = std::chrono::duration<double>;
  state.counters["warm_per_cold"] = Seconds(warmTime).count() / Seconds(coldTime).count();
  state.counters["cycles_warm_per_cold"] = static_cast<double>(warmCycles) / static_cast<double>(coldCycles);
  state.counters["hours"] = static_cast<double>(options.hours.size());
}
BENCHMARK(BM_WarmStartYear)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
