// One weather hour: the case run as it is, or the control's value that
// meets the supply set point, found by a bracketed root search on the
// detailed model (each trial a whole run of the case).
#include "year/hour_solver.h"

#include <algorithm>
#include <boost/math/tools/toms748_solve.hpp>
#include <cmath>

#include "psychro/psychrometrics.h"
#include "toolkit/errors.h"
#include "year/year_units.h"

namespace zelbar::year::detail {

namespace {

constexpr double kSetPointTolerance = 0.001;  // of the set point
constexpr int kExtrapolations = 8;            // secant steps towards the limit before a bracket is given up
constexpr boost::uintmax_t kBracketIterations = 24;
// The bypass leaves the air through the wheel a little above the lowest face
// velocity the window takes, so that no range check replaces it.
constexpr double kVelocityMargin = 1.0001;

// An evaluation that gives no result stops the search.
struct EvaluationFailed {};

}  // namespace

HourSolver::HourSolver(const YearCase& y, const weather::Weather& w, cases::CaseEngine& engine, cases::UnitSystem units,
                       const CancelFlag* cancel)
    : y_(y), w_(w), engine_(engine), units_(units), cancel_(cancel), areas_(openFaceAreas(y.base)) {
  if (y.year.setPoint) {
    setPointW_ = moistureKgKg(y.base.units, *y.year.setPoint);
    toleranceW_ = kSetPointTolerance * setPointW_;
  }
}

HourSolver::Evaluation HourSolver::evaluate(const weather::Hour& h, std::optional<double> value) {
  Evaluation e;
  e.value = value;
  e.hourCase = hourCase(y_, w_, h, value);
  // Each run after the first of the task's hours may warm-start from the one
  // before it (solver.warm_start): the hour before, or the last trial.
  e.run = cases::runCase(engine_, e.hourCase, units_, cancel_, false, chained_);
  chained_ = true;
  ++runs_;
  if (e.run.error && e.run.error->number == err::kCancelled) throw HourCancelled{};
  if (!e.run.results) return e;
  const double bypass = y_.year.control == Control::Bypass && value ? *value : 0;
  const double inletW = moistureKgKg(e.hourCase.units, e.hourCase.process.moisture);
  const double outletW = moistureKgKg(units_, e.run.results->process.outletMoisture);
  e.supplyW = bypass * inletW + (1 - bypass) * outletW;
  e.gap = e.supplyW - setPointW_;
  return e;
}

// The air states of the hour's inlets, in the output's units.
static void reportInlets(HourResult& r, const cases::Case& c, cases::UnitSystem units) {
  const cases::Case out = cases::converted(c, units);
  r.processInlet = out.process;
  r.reactivationInlet = out.reactivation;
  r.purgeInlet = out.purge;
  r.elevation = out.elevation;
}

void HourSolver::reportOff(HourResult& r, const cases::Case& c) const {
  reportInlets(r, c, units_);
  r.on = false;
  r.processOutletTemperature = r.supplyTemperature = r.processInlet.temperature;
  r.processOutletMoisture = r.supplyMoisture = r.processInlet.moisture;
}

void HourSolver::report(HourResult& r, const Evaluation& e) const {
  const cases::Case& c = e.hourCase;
  reportInlets(r, c, units_);
  r.on = true;
  r.warnings = cases::warningsText(e.run.warnings);
  if (!e.run.results) {
    r.failed = true;
    r.error = e.run.error;
    return;
  }
  const cases::Results& res = *e.run.results;
  const cases::UnitSystem u = c.units;
  r.rotorSpeed = res.rotorSpeed;
  r.processOutletTemperature = res.process.outletTemperature;
  r.processOutletMoisture = res.process.outletMoisture;
  const double bypass = y_.year.control == Control::Bypass && e.value ? *e.value : 0;
  if (bypass == 0) {
    r.supplyTemperature = r.processOutletTemperature;
    r.supplyMoisture = r.processOutletMoisture;
  } else {
    // The bypassed air mixes with the wheel's outlet by their dry-air shares.
    const double tIn = temperatureC(u, c.process.temperature), wIn = moistureKgKg(u, c.process.moisture);
    const double tOut = temperatureC(units_, res.process.outletTemperature);
    const double wOut = moistureKgKg(units_, res.process.outletMoisture);
    const double enthalpy = bypass * psychro::Enthalpy(tIn, wIn) + (1 - bypass) * psychro::Enthalpy(tOut, wOut);
    r.supplyTemperature = temperatureOfC(units_, psychro::TempFromEnthalpy(enthalpy, e.supplyW));
    r.supplyMoisture = moistureOfKgKg(units_, e.supplyW);
  }
  if (e.value)
    r.controlValue = y_.year.control == Control::ReactivationTemperature
                         ? temperatureOfC(units_, temperatureC(u, *e.value))
                         : *e.value;
  if (y_.year.control == Control::ReactivationTemperature && !e.value)
    r.controlValue = temperatureOfC(units_, temperatureC(u, c.reactivation.temperature));
  if (y_.year.control == Control::Bypass && !e.value) r.controlValue = 0;
  if (y_.year.control == Control::Speed && !e.value) r.controlValue = res.rotorSpeed;

  // Water from the dry air through the wheel; the heater's input from the
  // reactivation air's source to the set point; the fans of every section.
  const double processKgH = dryAirFlowKgH(velocityMps(c, c.process.velocity), areas_.process);
  const double inletW = moistureKgKg(u, c.process.moisture);
  r.waterRemoved = waterOfKgH(units_, processKgH * (inletW - moistureKgKg(units_, res.process.outletMoisture)));
  const double reactivationMps = velocityMps(c, c.reactivation.velocity);
  const bool fixed = y_.year.reactivationInlet == Inlet::Fixed;
  const weather::Hour& h = w_.hours[r.index];
  const double sourceC = fixed ? temperatureC(u, y_.year.reactivationAir.temperature) : h.dryBulbC;
  const double sourceW = fixed ? moistureKgKg(u, y_.year.reactivationAir.moisture) : h.humidityRatio;
  r.heaterInput = heatOfKW(units_, heaterInputKW(dryAirFlowKgH(reactivationMps, areas_.reactivation), sourceC, sourceW,
                                                 temperatureC(u, c.reactivation.temperature)));
  const double efficiency = y_.year.fanEfficiency;
  double fans = fanPowerW(pressureDropPa(units_, res.process.pressureDrop), velocityMps(c, c.process.velocity),
                          areas_.process, efficiency) +
                fanPowerW(pressureDropPa(units_, res.reactivation.pressureDrop), reactivationMps, areas_.reactivation,
                          efficiency);
  if (res.purge)
    fans += fanPowerW(pressureDropPa(units_, res.purge->pressureDrop), velocityMps(c, c.purge.velocity), areas_.purge,
                      efficiency);
  r.fanPower = fans;
}

HourResult HourSolver::solve(size_t index, std::optional<double>& previous) {
  const weather::Hour& h = w_.hours[index];
  HourResult r;
  r.index = index;
  r.month = h.month;
  r.day = h.day;
  r.hour = h.hour;
  r.usable = h.usable;
  r.filled = h.filled;
  if (!h.usable) return r;
  runs_ = 0;
  r.outdoorTemperature = temperatureOfC(units_, h.dryBulbC);
  r.outdoorMoisture = moistureOfKgKg(units_, h.humidityRatio);
  if (y_.year.site == SiteElevation::StationPressure) elevationOfPressureFt(h.pressurePa, r.elevationClamped);

  const cases::Case own = hourCase(y_, w_, h);
  if (y_.year.control != Control::None && moistureKgKg(own.units, own.process.moisture) <= setPointW_) {
    reportOff(r, own);
    return r;
  }
  Evaluation full = evaluate(h, std::nullopt);
  if (y_.year.control == Control::None || !full.run.results || full.gap >= -toleranceW_) {
    r.unmet = y_.year.control != Control::None && full.run.results && full.gap > toleranceW_;
    report(r, full);
    r.runs = runs_;
    r.run = std::move(full.run);
    return r;
  }
  std::optional<Evaluation> found = searchSetPoint(h, std::move(full), previous, r);
  r.runs = runs_;
  if (found && found->run.results && found->value) previous = found->value;
  if (found) {
    report(r, *found);
    r.run = std::move(found->run);
  }
  return r;
}

// The control's value between its full-capacity end (where the supply is
// drier than the set point) and its limit: first from the hour before's
// value (or, for the bypass, the share that the outlet of full capacity
// would need), stepping by secants towards the limit until the set point is
// crossed, then the crossing bracketed to the set point's tolerance.
std::optional<HourSolver::Evaluation> HourSolver::searchSetPoint(const weather::Hour& h, Evaluation full,
                                                                 std::optional<double>& previous, HourResult& r) {
  const cases::UnitSystem u = y_.base.units;
  const RangeLimits& L = modelLimits();
  double fullValue = 0, limit = 0;
  switch (y_.year.control) {
    case Control::Bypass: {
      const double lowest = isSI(u) ? L.VelMin * units::kMpsPerFpm : L.VelMin;
      fullValue = 0;
      limit = 1 - lowest * kVelocityMargin / y_.base.process.velocity;
      break;
    }
    case Control::ReactivationTemperature:
      fullValue = y_.base.reactivation.temperature;
      limit = y_.year.minimum.value_or(temperatureOfC(u, units::celsiusFromFahrenheit(L.Sect2TiMin)));
      break;
    case Control::Speed:
      fullValue = full.run.results->rotorSpeed;
      limit = y_.year.minimum.value_or(L.RPHMin);
      break;
    case Control::None: break;
  }
  // Nowhere to go: full capacity at its limit already.
  if (!(y_.year.control == Control::Bypass ? limit > fullValue : limit < fullValue)) {
    r.limited = true;
    return full;
  }
  full.value = fullValue;
  std::vector<Evaluation> tried;
  tried.reserve(2 + kExtrapolations + kBracketIterations + 4);  // references into it stay valid
  tried.push_back(std::move(full));
  auto run = [&](double value) -> const Evaluation& {
    tried.push_back(evaluate(h, value));
    if (!tried.back().run.results) throw EvaluationFailed{};
    return tried.back();
  };
  const auto between = [&](double x) { return (x - fullValue) * (limit - x) > 0; };

  double guess = 0;
  const Evaluation& f0 = tried.front();
  if (previous && between(*previous)) {
    guess = *previous;
  } else if (y_.year.control == Control::Bypass) {
    // Were the outlet to stay as at full capacity, this share would meet the set point.
    const double inletW = moistureKgKg(u, f0.hourCase.process.moisture);
    guess = std::clamp((setPointW_ - f0.supplyW) / (inletW - f0.supplyW), 0.0, limit);
  } else {
    guess = (fullValue + limit) / 2;
  }
  try {
    size_t dry = 0;  // the latest evaluation below the set point
    size_t at = tried.size();
    run(guess);
    for (int step = 0;; ++step) {
      const Evaluation& e = tried[at];
      if (std::abs(e.gap) <= toleranceW_) return tried[at];
      if (e.gap > 0) break;  // the set point is crossed between `dry` and `at`
      if (*e.value == limit) {
        r.limited = true;
        return tried[at];
      }
      if (step == kExtrapolations) {
        r.limited = true;
        return tried[at];
      }
      const Evaluation& d = tried[dry];
      double next = *e.value - e.gap * (*e.value - *d.value) / (e.gap - d.gap);
      if (!std::isfinite(next) || !between(next) || (next - *e.value) * (limit - *e.value) <= 0) next = limit;
      dry = at;
      at = tried.size();
      run(next);
    }
    // The bracket: one end drier, one wetter than the set point.
    const Evaluation& wet = tried.back();
    double lowDry = *tried[dry].value, lowGap = tried[dry].gap;
    double wetValue = *wet.value, wetGap = wet.gap;
    for (const Evaluation& e : tried)
      if (e.gap < 0 && std::abs(*e.value - wetValue) < std::abs(lowDry - wetValue)) {
        lowDry = *e.value;
        lowGap = e.gap;
      }
    std::optional<size_t> hit;
    auto gapAt = [&](double x) {
      const Evaluation& e = run(x);
      if (std::abs(e.gap) <= toleranceW_) {
        hit = tried.size() - 1;
        return 0.0;  // close enough: the search ends here
      }
      return e.gap;
    };
    boost::uintmax_t iterations = kBracketIterations;
    const auto tolerance = [](double a, double b) { return std::abs(b - a) <= 1e-9 * std::max(std::abs(a), 1.0); };
    if (lowDry < wetValue)
      boost::math::tools::toms748_solve(gapAt, lowDry, wetValue, lowGap, wetGap, tolerance, iterations);
    else
      boost::math::tools::toms748_solve(gapAt, wetValue, lowDry, wetGap, lowGap, tolerance, iterations);
    if (hit) return tried[*hit];
    // The bracket closed without a value within the tolerance: the closest dry one.
    const Evaluation* best = &tried.front();
    for (const Evaluation& e : tried)
      if (e.gap <= 0 && std::abs(e.gap) < std::abs(best->gap)) best = &e;
    return *best;
  } catch (const EvaluationFailed&) {
    return tried.back();
  }
}

}  // namespace zelbar::year::detail
