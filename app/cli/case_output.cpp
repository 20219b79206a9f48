#include "case_output.h"

#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "sweep_table.h"
#include "text_table.h"

namespace zelbar::cli {

namespace {

std::string fixed(const std::optional<double>& v, int decimals) {
  if (!v) return "n/a";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, *v);
  return buffer;
}

struct UnitNames {
  const char *temperature, *moisture, *heat, *pressure;
};

UnitNames unitNames(cases::UnitSystem u) {
  if (u == cases::UnitSystem::SI) return {"\xC2\xB0" "C", "g/kg", "kJ/kg H2O", "Pa"};
  return {"\xC2\xB0" "F", "gr/lb", "BTU/lb H2O", "in. WC"};
}

}  // namespace

std::vector<std::string> caseResultColumns() {
  std::vector<std::string> names;
  for (const auto& [name, value] : cases::flatResults(cases::RunResult{})) names.push_back(name);
  for (const char* n : {"cycles", "evaluations", "warnings", "error"}) names.emplace_back(n);
  return names;
}

std::vector<std::string> caseResultFields(const cases::RunResult& r) {
  std::vector<std::string> fields;
  for (const auto& [name, value] : cases::flatResults(r)) fields.push_back(value ? digits17Text(*value) : "");
  fields.push_back(r.results ? std::to_string(r.cycles) : "");
  fields.push_back(r.results ? std::to_string(r.evaluations) : "");
  fields.push_back(cases::warningsText(r.warnings));
  fields.push_back(r.error ? std::to_string(r.error->number) + ": " + r.error->description : "");
  return fields;
}

void printCaseTable(std::ostream& os, const std::string& file, const cases::RunResult& r) {
  const UnitNames u = unitNames(r.units);
  os << file << " (" << cases::unitSystemName(r.units) << " units)\n\n  Inputs\n";
  const nlohmann::ordered_json doc = cases::caseToJson(r.input);
  for (const std::string& key : cases::caseKeys()) {
    std::string pointer = "/" + key;
    for (char& c : pointer)
      if (c == '.') c = '/';
    const nlohmann::ordered_json& v = doc.at(nlohmann::ordered_json::json_pointer(pointer));
    std::string text = v.is_string() ? v.get<std::string>() : v.dump();
    for (size_t at; (at = text.find('\n')) != std::string::npos;) text.replace(at, 1, " / ");
    os << tableRow({"    ", 44, {}}, key, {}) << " " << text << "\n";
  }
  if (!r.warnings.empty()) {
    os << "\n  Warnings\n";
    for (const cases::Warning& w : r.warnings) os << "    " << cases::warningsText({w}) << "\n";
  }
  if (r.error) os << "\n  error " << r.error->number << ": " << r.error->description << "\n";
  if (r.results) {
    const cases::Results& res = *r.results;
    os << "\n  Rotor speed " << fixed(res.rotorSpeed, 1) << " rev/h";
    if (!r.trials.empty()) os << " (chosen by the speed search from " << r.trials.size() << " trials)";
    os << "\n\n";
    const TableLayout layout{"    ", 28, {12, 14, 12}};  // process, reactivation, purge
    os << tableRow(layout, "", {"Process", "Reactivation", "Purge"}) << "\n";
    auto row = [&](const std::string& caption, std::optional<double> (*get)(const cases::SectionResult&),
                   int decimals, bool purgeToo = true) {
      auto cell = [&](const std::optional<cases::SectionResult>& s) {
        return s ? fixed(get(*s), decimals) : std::string();
      };
      os << tableRow(layout, caption, {cell(res.process), cell(res.reactivation), purgeToo ? cell(res.purge) : ""})
         << "\n";
    };
    using SR = cases::SectionResult;
    row(std::string("Outlet temperature, ") + u.temperature,
        [](const SR& s) { return std::optional(s.outletTemperature); }, 2);
    row(std::string("Outlet moisture, ") + u.moisture,
        [](const SR& s) { return std::optional(s.outletMoisture); }, 2);
    row(std::string("Heat, ") + u.heat, [](const SR& s) { return s.heatPerWater; }, 0);
    row(std::string("Dew point, ") + u.temperature, [](const SR& s) { return std::optional(s.dewPoint); }, 1);
    row(std::string("Pressure drop, ") + u.pressure,
        [](const SR& s) { return std::optional(s.pressureDrop); }, r.units == cases::UnitSystem::SI ? 0 : 2);
    row("Outlet RH, %", [](const SR& s) { return s.outletRh; }, 1, false);
    os << "\n"
       << tableRow(layout, "Temperature balance", {fixed(res.temperatureBalance * 100, 2) + "%"}) << "\n"
       << tableRow(layout, "Moisture balance", {fixed(res.moistureBalance * 100, 2) + "%"}) << "\n";
    os << "    " << "Solver: " << r.cycles << " cycles, " << r.evaluations << " cell evaluations in the last run\n";
  }
  os << "\n";
}

}  // namespace zelbar::cli
