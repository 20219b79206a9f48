// The year's hours shared out among engines side by side by the batch
// runner: a day a task, so that each day's hours follow one another on one
// engine (each hour's search starting from the hour before's answer) and the
// results do not depend on the number of engines.
#include <algorithm>
#include <charconv>

#include "case/batch_runner.h"

#include "engine/engine.h"
#include "year/hour_solver.h"
#include "year/year.h"
#include "year/year_units.h"

namespace zelbar::year {

namespace {
constexpr size_t kHoursPerTask = 24;
}  // namespace

std::string numberText(double v) {
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

const RangeLimits& modelLimits() {
  static const RangeLimits limits = cases::startedEngine()->frmMain.limits;
  return limits;
}

Year runYear(const YearCase& y, const weather::Weather& w, const YearOptions& options) {
  checkYearCase(y);
  const cases::UnitSystem units = options.units.value_or(y.base.units);
  std::vector<size_t> indices = options.hours;
  if (indices.empty())
    for (size_t i = 0; i < w.hours.size(); ++i) indices.push_back(i);
  for (size_t i : indices)
    if (i >= w.hours.size()) throw YearError("hour " + std::to_string(i) + " is not an hour of the weather file");
  const size_t tasks = (indices.size() + kHoursPerTask - 1) / kHoursPerTask;

  Year year;
  cases::BatchOptions batch;
  batch.cancel = options.cancel;
  if (options.progress)
    batch.progress = [&](size_t days) { options.progress(std::min(days * kHoursPerTask, indices.size()), indices.size()); };
  cases::BatchRunner runner(options.jobs);
  const size_t delivered = runner.run(
      tasks,
      [&](size_t t, cases::CaseEngine& engine, const CancelFlag* stop) -> std::optional<std::vector<HourResult>> {
        detail::HourSolver solver(y, w, engine, units, stop);
        std::vector<HourResult> day;
        std::optional<double> previous;  // the control's value of the hour before, where the search starts
        try {
          for (size_t k = t * kHoursPerTask; k < std::min(indices.size(), (t + 1) * kHoursPerTask); ++k)
            day.push_back(solver.solve(indices[k], previous));
        } catch (const detail::HourCancelled&) {
          return std::nullopt;
        }
        return day;
      },
      [&](size_t, std::vector<HourResult>&& day) {
        for (HourResult& h : day) year.hours.push_back(std::move(h));
      },
      batch);
  year.complete = delivered == tasks;
  year.summary = summarize(year.hours, units);
  return year;
}

YearSummary summarize(const std::vector<HourResult>& hours, cases::UnitSystem units) {
  YearSummary s;
  s.units = units;
  s.months.resize(12);
  auto add = [](MonthTotals& t, const HourResult& h) {
    if (!h.usable) {
      ++t.leftOut;
      return;
    }
    t.filled += h.filled;
    if (h.failed) {
      ++t.failed;
      return;
    }
    if (!h.on) {
      ++t.off;
      return;
    }
    ++t.on;
    t.unmet += h.unmet;
    t.water += h.waterRemoved;
    t.heaterEnergy += h.heaterInput;
    t.fanEnergy += h.fanPower / kWPerKW;
    t.peakHeater = std::max(t.peakHeater, h.heaterInput);
    t.peakWater = std::max(t.peakWater, h.waterRemoved);
  };
  for (const HourResult& h : hours) {
    add(s.year, h);
    if (h.month >= 1 && h.month <= 12) add(s.months[h.month - 1], h);
    if (h.failed) s.failedHours.push_back(h.index);
    if (!h.usable) s.leftOutHours.push_back(h.index);
    s.elevationClamped += h.elevationClamped;
    s.runs += h.runs;
    s.warmStartedHours += h.run && h.run->warmStarted;
  }
  for (MonthTotals* t : [&] {
         std::vector<MonthTotals*> all{&s.year};
         for (MonthTotals& m : s.months) all.push_back(&m);
         return all;
       }())
    if (t->water > 0) t->heaterPerWater = t->heaterEnergy / t->water;
  const int usable = s.year.on + s.year.off + s.year.failed;
  if (usable > 0 && s.year.off == usable)
    s.warnings.push_back("the outdoor air meets the set point in every hour: the wheel is off all year");
  if (s.elevationClamped > 0)
    s.warnings.push_back(std::to_string(s.elevationClamped) + " hours' station pressure lies beyond the model's "
                         "elevations (" + numberText(kLowestElevationFt) + " to " + numberText(kHighestElevationFt) +
                         " ft): their elevation was clamped");
  return s;
}

}  // namespace zelbar::year
