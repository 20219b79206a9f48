// The year's runs, on a year of made-up weather (a seasonal and a daily
// swing of temperature and dew point), so that the figures need no file:
//
// BM_YearHourCost: hours of a year with control none, each on its worker's
// case engine (the restore of the start-up snapshot, the hour's case entered,
// Calculate, the flows and energies), against the same hours' cases each
// calculated in an engine already started (as `zelbar run` calculates one;
// the start-ups not timed). Goal: hour_per_calc <= 1.1.
//
// BM_YearControlRuns: the detailed runs per on-hour of each set-point
// control, each hour's search starting from the hour before's answer.
// Goal: runs_per_on_hour <= 4.
//
// BM_YearEngines: the same hours on 8 engines side by side against 1.
// Goal: speedup >= 6.5 (with the machine's cores free).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "engine/engine.h"
#include "year/year.h"

namespace {

using namespace zelbar;
using Clock = std::chrono::steady_clock;

constexpr double kPi = 3.141592653589793;

weather::Weather madeUpYear() {
  weather::Weather w;
  w.source = "made up";
  w.site.elevationM = 100;
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int dayOfYear = 0;
  for (int m = 1; m <= 12; ++m)
    for (int d = 1; d <= days[m - 1]; ++d, ++dayOfYear)
      for (int h = 1; h <= 24; ++h) {
        weather::Hour hour;
        hour.month = m;
        hour.day = d;
        hour.hour = h;
        const double season = std::sin(2 * kPi * (dayOfYear - 110) / 365), day = std::sin(2 * kPi * (h - 9) / 24);
        hour.dryBulbC = 14 + 12 * season + 5 * day;
        hour.dewPointC = 8 + 10 * season + 1.5 * day;
        hour.pressurePa = 100000;
        hour.relativeHumidityPct = 50;
        hour.humidityRatio = weather::humidityRatioOfDewPoint(hour.dewPointC, hour.pressurePa);
        w.hours.push_back(hour);
      }
  return w;
}

// Whole days spread through the year: `days` of them, `hoursPerDay` each.
std::vector<size_t> spreadDays(size_t days) {
  std::vector<size_t> hours;
  for (size_t d = 0; d < days; ++d)
    for (size_t h = 0; h < 24; ++h) hours.push_back((d * 365 / days) * 24 + h);
  return hours;
}

year::YearCase designYear(year::Control control = year::Control::None) {
  year::YearCase y{cases::designCase(cases::UnitSystem::IP), {}};
  y.year.control = control;
  if (control != year::Control::None) y.year.setPoint = 50;  // gr/lb
  if (control == year::Control::ReactivationTemperature) y.year.minimum = 120;
  if (control == year::Control::Speed) y.year.minimum = 4;
  return y;
}

void BM_YearHourCost(benchmark::State& state) {
  const weather::Weather w = madeUpYear();
  const year::YearCase y = designYear();
  year::YearOptions options;
  options.hours = spreadDays(4);
  Clock::duration yearTime{}, calcTime{};
  bool failed = false;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const year::Year result = year::runYear(y, w, options);
    yearTime += Clock::now() - t0;
    failed |= !result.summary.failedHours.empty();
    state.PauseTiming();
    for (size_t i : options.hours) {
      const cases::Case c = year::hourCase(y, w, w.hours[i]);
      const std::unique_ptr<Engine> started = cases::startedEngine();
      const auto t1 = Clock::now();
      const cases::RunResult own = cases::runCase(*started, c);
      calcTime += Clock::now() - t1;
      failed |= own.error.has_value();
      benchmark::DoNotOptimize(own.results);
    }
    state.ResumeTiming();
  }
  if (failed) state.SkipWithError("an hour failed");
  const double hours = static_cast<double>(state.iterations() * options.hours.size());
  state.counters["hour_ms"] = std::chrono::duration<double, std::milli>(yearTime).count() / hours;
  state.counters["calc_ms"] = std::chrono::duration<double, std::milli>(calcTime).count() / hours;
  state.counters["hour_per_calc"] = std::chrono::duration<double>(yearTime) / std::chrono::duration<double>(calcTime);
}
BENCHMARK(BM_YearHourCost)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_YearControlRuns(benchmark::State& state) {
  const weather::Weather w = madeUpYear();
  const auto control = static_cast<year::Control>(state.range(0));
  const year::YearCase y = designYear(control);
  year::YearOptions options;
  options.hours = spreadDays(24);
  options.jobs = 4;
  year::YearSummary s;
  for (auto _ : state) s = year::runYear(y, w, options).summary;
  state.SetLabel(std::string(year::controlName(control)));
  state.counters["on_hours"] = s.year.on;
  state.counters["unmet_hours"] = s.year.unmet;
  state.counters["runs_per_on_hour"] = s.year.on ? static_cast<double>(s.runs) / s.year.on : 0;
}
BENCHMARK(BM_YearControlRuns)
    ->Arg(static_cast<int>(year::Control::Bypass))
    ->Arg(static_cast<int>(year::Control::ReactivationTemperature))
    ->Arg(static_cast<int>(year::Control::Speed))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_YearEngines(benchmark::State& state) {
  const weather::Weather w = madeUpYear();
  const year::YearCase y = designYear();
  year::YearOptions options;
  options.hours = spreadDays(32);
  Clock::duration one{}, eight{};
  for (auto _ : state) {
    options.jobs = 1;
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(year::runYear(y, w, options).summary.year.water);
    one += Clock::now() - t0;
    options.jobs = 8;
    t0 = Clock::now();
    benchmark::DoNotOptimize(year::runYear(y, w, options).summary.year.water);
    eight += Clock::now() - t0;
  }
  state.counters["cores"] = std::thread::hardware_concurrency();
  state.counters["speedup"] = std::chrono::duration<double>(one) / std::chrono::duration<double>(eight);
}
BENCHMARK(BM_YearEngines)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
