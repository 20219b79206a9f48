// The solver's record of a run in a case's units, and the speed curve: one
// run a speed on engines side by side.
#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <nlohmann/json.hpp>

#include "case/batch_runner.h"
#include "case/case.h"
#include "engine/engine.h"
#include "model/units.h"
#include "toolkit/convert.h"

namespace zelbar::cases {

namespace {

constexpr int kMaxSpeedCurveJobs = 8;

std::string plain(double v) { return numberToText(v, Locale::invariant()); }

SectionProfiles sectionProfiles(const PassRecord& p, bool si) {
  const double wScale = si ? units::kGramsPerKg : units::kGrainsPerLb;
  auto temperature = [si](double c) { return si ? c : units::fahrenheitFromCelsius(c); };
  SectionProfiles out;
  for (int i = 0; i < p.steps; ++i) {
    out.outletTemperature.push_back(temperature(p.outletTemperature[i]));
    out.outletMoisture.push_back(p.outletMoisture[i] * wScale);
  }
  for (int d = 0; d < p.cells; ++d) {
    out.matrixTemperature.push_back(temperature(p.matrixTemperature[d]));
    out.matrixLoading.push_back(p.matrixLoading[d]);
  }
  return out;
}

}  // namespace

void setRecording(Engine& engine, bool on) { engine.frmMain.solver.recording = on; }

std::optional<Profiles> recordedProfiles(const Engine& engine, UnitSystem units) {
  const RunRecord& rec = engine.frmMain.solver.record;
  if (!rec.complete && !rec.stoppedAtCycleLimit) return std::nullopt;
  const bool si = units == UnitSystem::SI;
  Profiles p;
  p.converged = rec.complete;
  p.process = sectionProfiles(rec.passes[0], si);
  p.reactivation = sectionProfiles(rec.passes[1], si);
  if (rec.passes[2].present) p.purge = sectionProfiles(rec.passes[2], si);
  const double wScale = si ? units::kGramsPerKg : units::kGrainsPerLb;
  for (const CycleRecord& c : rec.cycles) {
    ConvergencePoint point;
    point.cycle = c.cycle;
    point.outletTemperature = si ? c.outletTemperature : units::fahrenheitFromCelsius(c.outletTemperature);
    point.outletMoisture = c.outletMoisture * wScale;
    if (c.balanced) {
      point.temperatureBalance = c.temperatureBalance;
      point.moistureBalance = c.moistureBalance;
    }
    p.convergence.push_back(point);
  }
  return p;
}

nlohmann::ordered_json profilesToJson(const Profiles& p) {
  using nlohmann::ordered_json;
  auto section = [](const SectionProfiles& s) {
    return ordered_json{{"outlet_temperature", s.outletTemperature},
                        {"outlet_moisture", s.outletMoisture},
                        {"matrix_temperature", s.matrixTemperature},
                        {"matrix_loading", s.matrixLoading}};
  };
  auto optional = [](const std::optional<double>& v) { return v ? ordered_json(*v) : ordered_json(nullptr); };
  ordered_json j = ordered_json::object();
  j["process"] = section(p.process);
  j["reactivation"] = section(p.reactivation);
  if (p.purge) j["purge"] = section(*p.purge);
  j["convergence"] = ordered_json::array();
  for (const ConvergencePoint& c : p.convergence)
    j["convergence"].push_back({{"cycle", c.cycle},
                                {"outlet_temperature", c.outletTemperature},
                                {"outlet_moisture", c.outletMoisture},
                                {"temperature_balance", optional(c.temperatureBalance)},
                                {"moisture_balance", optional(c.moistureBalance)}});
  j["converged"] = p.converged;
  return j;
}

nlohmann::ordered_json speedCurveToJson(const std::vector<SpeedPoint>& points) {
  nlohmann::ordered_json j = nlohmann::ordered_json::array();
  for (const SpeedPoint& p : points)
    j.push_back({{"speed", p.speed}, {"outlet_moisture", p.outletMoisture}, {"outlet_temperature", p.outletTemperature}});
  return j;
}

std::vector<double> speedCurveSpeeds(double fromRph, double toRph, double stepRph) {
  if (!std::isfinite(fromRph) || !std::isfinite(toRph) || !std::isfinite(stepRph))
    throw std::invalid_argument("the speeds of a speed curve must be numbers");
  if (!(stepRph > 0)) throw std::invalid_argument("the speed step must be above 0 rev/h, not " + plain(stepRph));
  if (!(fromRph <= toRph))
    throw std::invalid_argument("the first speed (" + plain(fromRph) + " rev/h) is above the last (" + plain(toRph) +
                                " rev/h)");
  // Infinite when the range is beyond a double's (--to 1e308 with a small step).
  const double intervals = std::floor((toRph - fromRph) / stepRph + 1e-6);
  if (!std::isfinite(intervals) || intervals + 1 > kMaxSpeedCurvePoints)
    throw std::invalid_argument("a speed curve has at most " + std::to_string(kMaxSpeedCurvePoints) +
                                " speeds; this range and step give " +
                                (std::isfinite(intervals) ? plain(intervals + 1) : std::string("more")));
  std::vector<double> speeds;
  for (int i = 0; i <= static_cast<int>(intervals); ++i) speeds.push_back(fromRph + i * stepRph);
  return speeds;
}

std::vector<SpeedPoint> speedCurve(const Case& c, double fromRph, double toRph, double stepRph, int jobs,
                                   std::optional<UnitSystem> units) {
  const std::vector<double> speeds = speedCurveSpeeds(fromRph, toRph, stepRph);
  const int n = static_cast<int>(speeds.size());
  if (jobs <= 0) jobs = std::clamp(static_cast<int>(defaultBatchJobs()), 1, kMaxSpeedCurveJobs);
  BatchRunner runner(static_cast<unsigned>(std::min(jobs, n)));

  // The window's speed range, from the first worker's engine.
  const RangeLimits& limits = runner.engine(0).fresh().frmMain.limits;
  for (double rph : speeds)
    if (rph < limits.RPHMin || rph > limits.RPHMax)
      throw std::invalid_argument("the speed " + plain(rph) + " rev/h is outside the window's range " +
                                  plain(limits.RPHMin) + " to " + plain(limits.RPHMax) + " rev/h");

  // Each worker starts its engine once; every speed runs from that start-up.
  // The first speed that fails fails the curve.
  std::vector<SpeedPoint> points(n);
  runner.run(
      speeds.size(),
      [&](size_t i, CaseEngine& engine, const CancelFlag*) -> std::optional<SpeedPoint> {
        const double rph = speeds[i];
        Case one = c;
        one.rotor.search = false;
        one.rotor.speed = rph;
        const RunResult r = runCase(engine, one, units);
        if (r.error) throw RuntimeError(r.error->number, "at " + plain(rph) + " rev/h: " + r.error->description);
        return SpeedPoint{rph, r.results->process.outletMoisture, r.results->process.outletTemperature};
      },
      [&](size_t i, SpeedPoint&& p) { points[i] = p; });
  return points;
}

}  // namespace zelbar::cases
