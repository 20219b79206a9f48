// The fit's report as JSON and as tables for a terminal.
#include <cstdio>
#include <nlohmann/json.hpp>

#include "fit/fit.h"
#include "fit/point_residuals.h"

namespace zelbar::fit {

namespace {

using nlohmann::ordered_json;

ordered_json optional(const std::optional<double>& v) { return v ? ordered_json(*v) : ordered_json(nullptr); }

const char* unitOf(size_t k, cases::UnitSystem u) {
  if (isTemperatureOutput(k)) return u == cases::UnitSystem::SI ? "°C" : "°F";
  return u == cases::UnitSystem::SI ? "g/kg" : "gr/lb";
}

bool identifiable(const FitReport& r, size_t i) { return r.standardErrors[i].has_value(); }

std::optional<double> difference(const std::optional<double>& model, const std::optional<double>& measured) {
  if (!model || !measured) return std::nullopt;
  return *model - *measured;
}

std::string number(double v, const char* format = "%.6g") {
  char text[48];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

std::string optionalNumber(const std::optional<double>& v, const char* format = "%.6g") {
  return v ? number(*v, format) : std::string("-");
}

}  // namespace

ordered_json reportToJson(const FitReport& r) {
  ordered_json j = ordered_json::object();
  j["units"] = std::string(cases::unitSystemName(r.units));
  const size_t n = r.parameters.size();
  ordered_json values = ordered_json::object(), errors = ordered_json::object(), start = ordered_json::object(),
               bounds = ordered_json::object(), steps = ordered_json::object(), correlation = ordered_json::object();
  for (size_t i = 0; i < n; ++i) {
    const std::string& name = r.parameters[i].name;
    values[name] = identifiable(r, i) ? ordered_json(r.values[i]) : ordered_json(nullptr);
    errors[name] = optional(r.standardErrors[i]);
    start[name] = r.parameters[i].start;
    bounds[name] = {r.parameters[i].low, r.parameters[i].high};
    steps[name] = r.steps[i];
    ordered_json row = ordered_json::object();
    for (size_t k = 0; k < n; ++k) row[r.parameters[k].name] = optional(r.correlation[i][k]);
    correlation[name] = std::move(row);
  }
  j["parameters"] = std::move(values);
  j["standard_errors"] = std::move(errors);
  j["not_identifiable"] = r.notIdentifiable;
  ordered_json atBound = ordered_json::array();
  for (size_t i = 0; i < n; ++i)
    if (identifiable(r, i) && (r.values[i] <= r.parameters[i].low || r.values[i] >= r.parameters[i].high))
      atBound.push_back(r.parameters[i].name);
  j["at_bound"] = std::move(atBound);
  j["correlation"] = std::move(correlation);
  ordered_json correlated = ordered_json::array();
  for (const FitReport::Correlated& c : r.correlated)
    correlated.push_back({{"parameters", {r.parameters[c.first].name, r.parameters[c.second].name}},
                          {"correlation", c.correlation}});
  j["correlated"] = std::move(correlated);
  j["condition_number"] = optional(r.conditionNumber);
  j["start"] = std::move(start);
  j["bounds"] = std::move(bounds);
  j["steps"] = std::move(steps);
  auto perOutput = [&](const std::array<OutputStats, kOutputs>& s, bool rms) {
    ordered_json o = ordered_json::object();
    for (size_t k = 0; k < kOutputs; ++k)
      o[kOutputNames[k]] = s[k].count ? ordered_json(rms ? s[k].rms : s[k].largest) : ordered_json(nullptr);
    return o;
  };
  j["rms_before"] = perOutput(r.before, true);
  j["rms_after"] = perOutput(r.after, true);
  j["largest_before"] = perOutput(r.before, false);
  j["largest_after"] = perOutput(r.after, false);
  ordered_json scale = ordered_json::object();
  for (size_t k = 0; k < kOutputs; ++k) scale[kOutputNames[k]] = residualUnit(k, r.units);
  j["residual_scale"] = std::move(scale);
  j["residual_sigma"] = r.residualSigma;
  j["measured_values"] = r.residuals;
  j["solver"] = {{"converged", r.converged},
                 {"termination", r.termination},
                 {"iterations", r.iterations},
                 {"seconds", r.seconds},
                 {"calculations", r.evaluations}};
  ordered_json points = ordered_json::array();
  for (const PointReport& p : r.points) {
    ordered_json inputs = ordered_json::object();
    for (const auto& [key, text] : p.keys) inputs[key] = text;
    ordered_json outputs = ordered_json::object();
    for (size_t k = 0; k < kOutputs; ++k) {
      if (!p.measured[k]) continue;
      outputs[kOutputNames[k]] = {{"measured", *p.measured[k]},
                                  {"before", optional(p.before[k])},
                                  {"after", optional(p.after[k])},
                                  {"residual", optional(difference(p.after[k], p.measured[k]))}};
    }
    points.push_back({{"line", p.line},
                      {"inputs", std::move(inputs)},
                      {"weight", p.weight},
                      {"error", p.error ? ordered_json(*p.error) : ordered_json(nullptr)},
                      {"outputs", std::move(outputs)}});
  }
  j["points"] = std::move(points);
  return j;
}

void printReport(std::ostream& os, const FitReport& r) {
  const size_t n = r.parameters.size();
  size_t failed = 0;
  for (const PointReport& p : r.points) failed += p.error ? 1 : 0;
  os << "Fit of " << n << " parameter" << (n == 1 ? "" : "s") << " to " << r.points.size() - failed << " points ("
     << r.residuals << " measured values), " << cases::unitSystemName(r.units) << " units";
  if (failed) os << "; " << failed << " point" << (failed == 1 ? "" : "s") << " left out";
  os << "\n\n";
  char line[256];
  std::snprintf(line, sizeof line, "  %-26s %14s %14s %14s  %s\n", "Parameter", "Start", "Fitted", "Std. error",
                "Bounds");
  os << line;
  for (size_t i = 0; i < n; ++i) {
    const Parameter& p = r.parameters[i];
    const bool atBound = r.values[i] <= p.low || r.values[i] >= p.high;
    const std::string bounds = number(p.low) + " : " + number(p.high) + (atBound ? "  (at a bound)" : "");
    if (identifiable(r, i))
      std::snprintf(line, sizeof line, "  %-26s %14s %14s %14s  %s\n", p.name.c_str(), number(p.start).c_str(),
                    number(r.values[i], "%.7g").c_str(), number(*r.standardErrors[i], "%.3g").c_str(), bounds.c_str());
    else
      std::snprintf(line, sizeof line, "  %-26s %14s %29s  %s\n", p.name.c_str(), number(p.start).c_str(),
                    "not identifiable", bounds.c_str());
    os << line;
  }
  if (!r.notIdentifiable.empty()) {
    os << "\n  Not identifiable from these points (kept at their start):";
    for (const std::string& name : r.notIdentifiable) os << " " << name;
    os << "\n";
  }
  if (n > 1) {
    os << "\n  Correlation\n";
    std::snprintf(line, sizeof line, "  %-26s", "");
    os << line;
    for (size_t k = 0; k < n; ++k) os << " " << number(static_cast<double>(k + 1), "%8.0f");
    os << "\n";
    for (size_t i = 0; i < n; ++i) {
      std::snprintf(line, sizeof line, "  %-3zu %-22s", i + 1, r.parameters[i].name.c_str());
      os << line;
      for (size_t k = 0; k < n; ++k)
        os << " " << (r.correlation[i][k] ? number(*r.correlation[i][k], "%8.3f") : std::string("       -"));
      os << "\n";
    }
  }
  if (r.conditionNumber)
    os << "\n  Condition number of the normal matrix (unit columns): " << number(*r.conditionNumber, "%.3g") << "\n";
  if (!r.correlated.empty()) {
    os << "\n  Warning: these parameters trade off against each other and the points cannot tell them apart"
          " (|correlation| >= " << number(kTradeOffCorrelation, "%.2f") << "):\n";
    for (const FitReport::Correlated& c : r.correlated)
      os << "    " << r.parameters[c.first].name << " and " << r.parameters[c.second].name << " ("
         << number(c.correlation, "%.3f") << ")\n";
  }
  os << "\n  Residuals (model - measured)          RMS before   RMS after   Largest before  Largest after\n";
  for (size_t k = 0; k < kOutputs; ++k) {
    if (!r.before[k].count) continue;
    const std::string name = std::string(kOutputNames[k]) + ", " + unitOf(k, r.units);
    std::snprintf(line, sizeof line, "  %-36s %12.4f %11.4f %16.4f %14.4f\n", name.c_str(), r.before[k].rms,
                  r.after[k].rms, r.before[k].largest, r.after[k].largest);
    os << line;
  }
  os << "\n  Points (measured / model at the start / model fitted / residual)\n";
  for (const PointReport& p : r.points) {
    os << "  line " << p.line;
    for (const auto& [key, text] : p.keys) os << "  " << key << "=" << text;
    if (p.weight != 1) os << "  weight=" << number(p.weight);
    os << "\n";
    if (p.error) {
      os << "      left out: " << *p.error << "\n";
      continue;
    }
    for (size_t k = 0; k < kOutputs; ++k) {
      if (!p.measured[k]) continue;
      std::snprintf(line, sizeof line, "      %-32s %12s %12s %12s %+10.4f\n", kOutputNames[k],
                    number(*p.measured[k], "%.4f").c_str(), optionalNumber(p.before[k], "%.4f").c_str(),
                    optionalNumber(p.after[k], "%.4f").c_str(), difference(p.after[k], p.measured[k]).value_or(0));
      os << line;
    }
  }
  std::snprintf(line, sizeof line, "%.1f", r.seconds);
  os << "\n  Solver: " << r.termination << "\n  " << r.iterations << " iterations, " << r.evaluations
     << " case calculations, " << line << " s; residual scale 1 K and 1 g/kg, RMS scaled residual "
     << number(r.residualSigma, "%.4g") << "\n";
}

}  // namespace zelbar::fit
