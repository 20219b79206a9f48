#include "curves/curves.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "curves/curve_fit.h"
#include "engine/engine.h"
#include "fit/point_runner.h"
#include "model/units.h"
#include "year/air_energy.h"
#include "year/year_units.h"
#include "psychro/psychrometrics.h"
#include "toolkit/convert.h"

namespace zelbar::curves {

namespace {

using cases::UnitSystem;

// The default range of each process inlet quantity, inch-pound, before the
// model's own input range narrows it.
constexpr Range kDefaultTemperatureF{35, 120};
constexpr Range kDefaultMoistureGrLb{20, 200};
constexpr Range kDefaultVelocityFpm{400, 800};
constexpr int kPointsPerBatch = 4;  // a worker's points between two progress reports

std::string plain(double v) { return numberToText(v, Locale::invariant()); }

// Case units from the window's inch-pound units, and to the curves' units.
double temperatureFromF(double f, UnitSystem u) { return year::isSI(u) ? units::celsiusFromFahrenheit(f) : f; }
double moistureFromGrLb(double gr, UnitSystem u) { return year::isSI(u) ? gr / units::kGrainsPerLb * units::kGramsPerKg : gr; }
double velocityFromFpm(double fpm, UnitSystem u) { return year::isSI(u) ? fpm * units::kMpsPerFpm : fpm; }
double celsius(double t, UnitSystem u) { return year::temperatureC(u, t); }
double kgPerKg(double m, UnitSystem u) { return year::moistureKgKg(u, m); }
double metresPerSecond(double v, UnitSystem u) { return year::isSI(u) ? v : v * units::kMpsPerFpm; }
double feet(double elevation, UnitSystem u) { return year::isSI(u) ? elevation / units::kMetresPerFoot : elevation; }

struct Axis {
  const char* option;
  const char* what;
  const char* unit;
  Range model;  // the model's input range, case units
  Range fallback;
};

Range chosenRange(const std::optional<Range>& given, const Axis& axis) {
  if (!given)
    return {std::max(axis.model.min, axis.fallback.min), std::min(axis.model.max, axis.fallback.max)};
  const Range r = *given;
  if (!std::isfinite(r.min) || !std::isfinite(r.max) || !(r.min < r.max))
    throw CurvesInputError(std::string(axis.option) + " must be MIN:MAX with MIN below MAX, not " + plain(r.min) +
                               ":" + plain(r.max),
                           axis.option);
  if (r.min < axis.model.min || r.max > axis.model.max)
    throw CurvesInputError(std::string(axis.option) + " " + plain(r.min) + ":" + plain(r.max) + " " + axis.unit +
                               " reaches beyond the model's process inlet " + axis.what + " range, " +
                               plain(axis.model.min) + " to " + plain(axis.model.max) + " " + axis.unit,
                           axis.option);
  return r;
}

// The sixteen-term form takes logarithms of its inputs in the curves' units.
void checkLogarithms(const Box& box, UnitSystem u) {
  const char* t = year::isSI(u) ? "0 °C" : "32 °F";
  if (!(box.low.edbC > 0))
    throw CurvesInputError(std::string("--temperature: the sixteen-term form takes the logarithm of the dry bulb in "
                                       "°C, so the range must lie above ") + t, "--temperature");
  if (!(box.low.ewKgKg > 0))
    throw CurvesInputError("--moisture: the sixteen-term form takes the logarithm of the humidity ratio, so the "
                           "range must lie above 0", "--moisture");
  if (!(box.low.velMps > 0))
    throw CurvesInputError("--velocity: the sixteen-term form takes the logarithm of the velocity, so the range "
                           "must lie above 0", "--velocity");
}

struct Site {
  double pressRatio = 0;  // barometric pressure / standard atmosphere
  double molRatio = 0;    // water to dry air
};

// Saturated humidity ratio, kg/kg, at a dry bulb in °C: the saturation check's law.
double saturatedHumidityRatio(double tempC, const Site& site) {
  const double ps = psychro::SatPress(tempC);
  return ps * site.molRatio / (site.pressRatio - ps);
}

std::vector<Inlet> unsaturated(const std::vector<Inlet>& points, const Site& site, size_t& leftOut) {
  std::vector<Inlet> kept;
  for (const Inlet& x : points) {
    const double sat = saturatedHumidityRatio(x.edbC, site);
    if (sat > 0 && x.ewKgKg < sat)
      kept.push_back(x);
    else
      ++leftOut;
  }
  return kept;
}

std::string inletText(const Inlet& x, UnitSystem u) {
  static constexpr std::array<const char*, 3> ip = {"°F", "gr/lb", "sfpm"}, si = {"°C", "g/kg", "m/s"};
  const auto v = inletInCaseUnits(x, u);
  const auto& names = year::isSI(u) ? si : ip;
  std::ostringstream text;
  text << plain(v[0]) << " " << names[0] << ", " << plain(v[1]) << " " << names[1] << ", " << plain(v[2]) << " "
       << names[2];
  return text.str();
}

class PointCases {
 public:
  PointCases(const cases::Case& base, bool fixedVelocities) : base_(base), fixed_(fixedVelocities) {}

  cases::Case at(const Inlet& x) const {
    const UnitSystem u = base_.units;
    cases::Case c = base_;
    const double ratio = base_.process.velocity != 0 ? metresPerSecondInCase(x.velMps) / base_.process.velocity : 1;
    c.process.temperature = year::temperatureOfC(u, x.edbC);
    c.process.moisture = year::moistureOfKgKg(u, x.ewKgKg);
    c.process.velocity = metresPerSecondInCase(x.velMps);
    c.reactivation.moisture = c.process.moisture;
    if (!fixed_) c.reactivation.velocity = base_.reactivation.velocity * ratio;
    if (base_.purge.share > 0) {
      c.purge.temperature = c.process.temperature;
      c.purge.moisture = c.process.moisture;
      if (!fixed_) c.purge.velocity = base_.purge.velocity * ratio;
    }
    return c;
  }

 private:
  double metresPerSecondInCase(double mps) const { return year::isSI(base_.units) ? mps : mps / units::kMpsPerFpm; }
  const cases::Case& base_;
  bool fixed_;
};

class Runner {
 public:
  Runner(const cases::Case& base, const Options& options, double nominalC, size_t total)
      : base_(base), options_(options), cases_(base, options.fixedReactivationVelocity), nominalC_(nominalC),
        total_(total), points_(options.jobs) {}

  std::vector<Sample> run(const std::vector<Inlet>& inlets, std::vector<std::string>& failed) {
    const UnitSystem u = base_.units;
    std::vector<Sample> samples;
    const size_t batch = std::max<size_t>(1, kPointsPerBatch * std::max<size_t>(1, workers()));
    for (size_t from = 0; from < inlets.size(); from += batch) {
      const size_t to = std::min(inlets.size(), from + batch);
      std::vector<cases::Case> batchCases;
      for (size_t i = from; i < to; ++i) batchCases.push_back(cases_.at(inlets[i]));
      const std::vector<fit::PointRun> runs = points_.run(batchCases);
      for (size_t i = from; i < to; ++i) {
        const fit::PointRun& r = runs[i - from];
        const cases::Case& c = batchCases[i - from];
        std::string why;
        if (r.error) {
          why = *r.error;
        } else {
          Sample s{inlets[i], {}};
          const double tOut = celsius(*r.outputs[0], u), wOut = kgPerKg(*r.outputs[1], u);
          const double removed = s.inlet.ewKgKg - wOut;
          if (!(removed > 0)) {
            why = "the wheel removes no water there";
          } else {
            const double processShare = 360 - c.reactivation.share - c.purge.share;
            const double perProcess = (c.reactivation.velocity * c.reactivation.share) / (c.process.velocity * processShare);
            s.values = {tOut, wOut, regenerationEnergy(s.inlet.edbC, nominalC_, s.inlet.ewKgKg, removed, perProcess),
                        metresPerSecond(c.reactivation.velocity, u)};
            samples.push_back(s);
          }
        }
        if (!why.empty()) failed.push_back("at " + inletText(inlets[i], u) + ": " + why);
      }
      done_ += to - from;
      if (options_.progress) options_.progress(done_, total_);
    }
    return samples;
  }

 private:
  unsigned workers() const { return options_.jobs ? options_.jobs : cases::defaultBatchJobs(); }
  const cases::Case& base_;
  const Options& options_;
  PointCases cases_;
  double nominalC_;
  size_t total_, done_ = 0;
  fit::PointRunner points_;
};

std::vector<Inlet> design(const Box& box, const Options& o, std::uint64_t seed) {
  if (o.design == Design::Grid) {
    const int perAxis = std::max(2, static_cast<int>(std::lround(std::cbrt(static_cast<double>(o.points)))));
    return fullGrid(box, perAxis);
  }
  return latinHypercube(box, o.points, seed);
}

}  // namespace

double regenerationEnergy(double fromC, double toC, double w, double removed, double reactivationPerProcess) {
  constexpr double kJoulesPerKJ = 1000;
  const double rise = year::heatingRiseKJPerKg(fromC, w, toC);  // kJ/kg dry air
  return reactivationPerProcess * rise * kJoulesPerKJ / removed;
}

double inCaseUnits(Quantity q, double d, UnitSystem u) {
  const bool si = year::isSI(u);
  switch (q) {
    case Quantity::LeavingDryBulb: return si ? d : d * 1.8;
    case Quantity::LeavingHumidityRatio: return d * (si ? units::kGramsPerKg : units::kGrainsPerLb);
    case Quantity::RegenerationEnergy: return d / 1000 / (si ? 1 : units::kKJPerKgPerBtuPerLb);
    case Quantity::RegenerationVelocity: return si ? d : d / units::kMpsPerFpm;
  }
  return d;
}

const char* caseUnitName(Quantity q, UnitSystem u) {
  static constexpr std::array<const char*, kQuantities> ip = {"°F", "gr/lb", "BTU/lb", "sfpm"};
  static constexpr std::array<const char*, kQuantities> si = {"°C", "g/kg", "kJ/kg", "m/s"};
  return (year::isSI(u) ? si : ip)[static_cast<size_t>(q)];
}

std::array<double, 3> inletInCaseUnits(const Inlet& x, UnitSystem u) {
  if (year::isSI(u)) return {x.edbC, x.ewKgKg * units::kGramsPerKg, x.velMps};
  return {units::fahrenheitFromCelsius(x.edbC), x.ewKgKg * units::kGrainsPerLb, x.velMps / units::kMpsPerFpm};
}

template <class Curve>
Deviations deviations(const std::array<Curve, kQuantities>& curves, const std::vector<Sample>& samples, UnitSystem u) {
  Deviations out{};
  for (size_t k = 0; k < kQuantities; ++k) {
    double sum = 0;
    for (const Sample& s : samples) {
      const double d = std::abs(inCaseUnits(static_cast<Quantity>(k), curves[k](s.inlet) - s.values[k], u));
      sum += d * d;
      if (d >= out[k].largest) out[k].largest = d, out[k].at = s.inlet;
    }
    out[k].rms = samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
  }
  return out;
}

template Deviations deviations(const std::array<ProductCurve, kQuantities>&, const std::vector<Sample>&, UnitSystem);
template Deviations deviations(const std::array<SixteenCurve, kQuantities>&, const std::vector<Sample>&, UnitSystem);

Curves makeCurves(const cases::Case& base, const Options& o) {
  if (o.points < 1 || o.points > kMaxPoints)
    throw CurvesInputError("--points must be 1 to " + std::to_string(kMaxPoints) + ", not " + std::to_string(o.points),
                           "--points");
  const UnitSystem u = base.units;
  if (!(base.process.velocity > 0)) throw CurvesInputError("the case's process face velocity must be above 0");

  // The model's input ranges, from a started engine.
  cases::CaseEngine probe;
  const Engine& engine = probe.fresh();
  const RangeLimits& L = engine.frmMain.limits;
  const bool si = year::isSI(u);
  const Axis temperature{"--temperature", "temperature", si ? "°C" : "°F",
                         {temperatureFromF(L.Sect1TiMin, u), temperatureFromF(L.Sect1TiMax, u)},
                         {temperatureFromF(kDefaultTemperatureF.min, u), temperatureFromF(kDefaultTemperatureF.max, u)}};
  const Axis moisture{"--moisture", "moisture", si ? "g/kg" : "gr/lb",
                      {moistureFromGrLb(L.Sect1WiMin, u), moistureFromGrLb(L.Sect1WiMax, u)},
                      {moistureFromGrLb(kDefaultMoistureGrLb.min, u), moistureFromGrLb(kDefaultMoistureGrLb.max, u)}};
  const Axis velocity{"--velocity", "velocity", si ? "m/s" : "sfpm",
                      {velocityFromFpm(L.VelMin, u), velocityFromFpm(L.VelMax, u)},
                      {velocityFromFpm(kDefaultVelocityFpm.min, u), velocityFromFpm(kDefaultVelocityFpm.max, u)}};
  const Range t = chosenRange(o.temperature, temperature), m = chosenRange(o.moisture, moisture),
              v = chosenRange(o.velocity, velocity);

  Curves out;
  out.base = base;
  out.options = o;
  out.options.progress = nullptr;
  out.range = {{celsius(t.min, u), kgPerKg(m.min, u), metresPerSecond(v.min, u)},
               {celsius(t.max, u), kgPerKg(m.max, u), metresPerSecond(v.max, u)}};
  if (o.form != Form::User) checkLogarithms(out.range, u);
  out.nominalRegenerationC = celsius(base.reactivation.temperature, u);
  out.nominalVelocityMps = metresPerSecond(base.process.velocity, u);

  const Site site{units::pressRatio(feet(base.elevation, u)), engine.frmMain.MolRatio};
  const std::vector<Inlet> fitInlets = unsaturated(design(out.range, o, o.seed), site, out.saturatedLeftOut);
  const std::vector<Inlet> checkInlets = unsaturated(latinHypercube(out.range, o.points, o.seed + 1), site,
                                                     out.saturatedLeftOut);
  if (fitInlets.empty())
    throw CurvesInputError("the range holds no unsaturated process inlet: every design point is wetter than "
                           "saturated air at its dry bulb; raise --temperature or lower --moisture",
                           "--moisture");
  const size_t needed = o.form == Form::User ? kBiquadraticTerms + 2 : kSixteenTerms;
  if (fitInlets.size() < needed)
    throw CurvesInputError("--points: " + std::to_string(fitInlets.size()) + " of the " + std::to_string(o.points) +
                               " design points are unsaturated, fewer than the " + std::to_string(needed) +
                               " coefficients of a curve; give more points",
                           "--points");

  Runner runner(base, o, out.nominalRegenerationC, fitInlets.size() + checkInlets.size());
  out.fitPoints = runner.run(fitInlets, out.failedPoints);
  out.validationPoints = runner.run(checkInlets, out.failedPoints);

  std::vector<Inlet> inlets;
  for (const Sample& s : out.fitPoints) inlets.push_back(s.inlet);
  auto column = [&](size_t k) {
    std::vector<double> values;
    for (const Sample& s : out.fitPoints) values.push_back(s.values[k]);
    return values;
  };
  if (o.form != Form::Sixteen) {
    std::array<ProductCurve, kQuantities> curves;
    for (size_t k = 0; k < kQuantities; ++k) curves[k] = fitProduct(inlets, column(k), out.nominalVelocityMps);
    out.product = curves;
    out.productFit = deviations(curves, out.fitPoints, u);
    out.productValidation = deviations(curves, out.validationPoints, u);
  }
  if (o.form != Form::User) {
    std::array<SixteenCurve, kQuantities> curves;
    for (size_t k = 0; k < kQuantities; ++k) curves[k] = fitSixteen(inlets, column(k));
    out.sixteen = curves;
    out.sixteenFit = deviations(curves, out.fitPoints, u);
    out.sixteenValidation = deviations(curves, out.validationPoints, u);
  }
  return out;
}

}  // namespace zelbar::curves
