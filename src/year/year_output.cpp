// The year's hourly table and its summary, in the units of the run.
#include <cstdio>
#include <nlohmann/json.hpp>

#include "year/year.h"
#include "year/year_units.h"

namespace zelbar::year {

namespace {

const char* kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string controlHeader(cases::UnitSystem u, Control c) {
  switch (c) {
    case Control::None: return "control";
    case Control::Bypass: return "bypass_share";
    case Control::ReactivationTemperature: return std::string("heater_set_point (") + temperatureUnit(u) + ")";
    case Control::Speed: return "speed_set (rev/h)";
  }
  return "control";
}

std::string number(double v) { return numberText(v); }
std::string flag(bool b) { return b ? "1" : "0"; }

nlohmann::ordered_json totalsJson(const MonthTotals& t) {
  nlohmann::ordered_json j;
  j["water_removed"] = t.water;
  j["heater_energy"] = t.heaterEnergy;
  j["fan_energy"] = t.fanEnergy;
  j["heater_energy_per_water"] = t.heaterPerWater ? nlohmann::ordered_json(*t.heaterPerWater) : nullptr;
  j["hours_on"] = t.on;
  j["hours_off"] = t.off;
  j["hours_unmet"] = t.unmet;
  j["hours_failed"] = t.failed;
  j["hours_filled"] = t.filled;
  j["hours_left_out"] = t.leftOut;
  j["peak_heater_input"] = t.peakHeater;
  j["peak_water_removed"] = t.peakWater;
  return j;
}

}  // namespace

std::vector<std::string> hourlyHeader(cases::UnitSystem u, Control control) {
  const std::string t = std::string(" (") + temperatureUnit(u) + ")", m = std::string(" (") + moistureUnit(u) + ")";
  return {"month",
          "day",
          "hour",
          "outdoor_temperature" + t,
          "outdoor_moisture" + m,
          "process_inlet_temperature" + t,
          "process_inlet_moisture" + m,
          std::string("process_velocity (") + velocityUnit(u) + ")",
          "reactivation_inlet_temperature" + t,
          "reactivation_inlet_moisture" + m,
          "purge_inlet_temperature" + t,
          "purge_inlet_moisture" + m,
          std::string("elevation (") + elevationUnit(u) + ")",
          "process_outlet_temperature" + t,
          "process_outlet_moisture" + m,
          "supply_temperature" + t,
          "supply_moisture" + m,
          controlHeader(u, control),
          "rotor_speed (rev/h)",
          std::string("water_removed (") + waterRateUnit(u) + ")",
          std::string("heater_input (") + heatRateUnit(u) + ")",
          "fan_power (W)",
          "on",
          "unmet",
          "at_limit",
          "filled",
          "runs",
          "warnings",
          "error"};
}

std::vector<std::string> hourlyFields(const HourResult& h) {
  std::vector<std::string> f = {std::to_string(h.month), std::to_string(h.day), std::to_string(h.hour)};
  if (!h.usable) {
    f.resize(hourlyHeader(cases::UnitSystem::IP, Control::None).size());
    f.back() = "no weather for this hour";
    return f;
  }
  const bool results = h.on ? !h.failed : true;
  const bool purge = h.purgeInlet.velocity > 0 && h.run && h.run->input.purge.share > 0;
  auto value = [&](double v, bool shown) { return shown ? number(v) : std::string(); };
  for (const std::string& s :
       {number(h.outdoorTemperature), number(h.outdoorMoisture), number(h.processInlet.temperature),
        number(h.processInlet.moisture), number(h.processInlet.velocity), number(h.reactivationInlet.temperature),
        number(h.reactivationInlet.moisture), value(h.purgeInlet.temperature, purge),
        value(h.purgeInlet.moisture, purge), number(h.elevation), value(h.processOutletTemperature, results),
        value(h.processOutletMoisture, results), value(h.supplyTemperature, results),
        value(h.supplyMoisture, results), h.controlValue && results ? number(*h.controlValue) : std::string(),
        value(h.rotorSpeed, results && h.on), value(h.waterRemoved, results), value(h.heaterInput, results),
        value(h.fanPower, results), flag(h.on), flag(h.unmet), flag(h.limited), flag(h.filled),
        std::to_string(h.runs), h.warnings,
        h.error ? std::to_string(h.error->number) + ": " + h.error->description : std::string()})
    f.push_back(s);
  return f;
}

std::string hourlyCsv(const Year& y, Control control) {
  std::string out;
  auto record = [&](const std::vector<std::string>& fields) {
    for (size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) out += ',';
      const std::string& f = fields[i];
      if (f.find_first_of(",\"\r\n") == std::string::npos) {
        out += f;
        continue;
      }
      out += '"';
      for (char c : f) out += c == '"' ? std::string("\"\"") : std::string(1, c);
      out += '"';
    }
    out += '\n';
  };
  record(hourlyHeader(y.summary.units, control));
  for (const HourResult& h : y.hours) record(hourlyFields(h));
  return out;
}

std::string summaryJson(const YearSummary& s) {
  const cases::UnitSystem u = s.units;
  nlohmann::ordered_json j;
  j["units"] = std::string(cases::unitSystemName(u));
  j["unit_of"] = {{"water_removed", waterUnit(u)},
                  {"heater_energy", heatUnit(u)},
                  {"fan_energy", "kWh"},
                  {"heater_energy_per_water", heatPerWaterUnit(u)},
                  {"peak_heater_input", heatRateUnit(u)},
                  {"peak_water_removed", waterRateUnit(u)}};
  j["year"] = totalsJson(s.year);
  j["months"] = nlohmann::ordered_json::array();
  for (size_t m = 0; m < s.months.size(); ++m) {
    nlohmann::ordered_json month = totalsJson(s.months[m]);
    month["month"] = m + 1;
    j["months"].push_back(month);
  }
  j["failed_hours"] = s.failedHours;
  j["left_out_hours"] = s.leftOutHours;
  j["elevation_clamped_hours"] = s.elevationClamped;
  j["detailed_runs"] = s.runs;
  if (s.warmStartedHours > 0) j["warm_started_hours"] = s.warmStartedHours;
  j["warnings"] = s.warnings;
  return j.dump(2) + "\n";
}

std::string summaryTable(const YearSummary& s) {
  const cases::UnitSystem u = s.units;
  std::string out;
  char line[256];
  std::snprintf(line, sizeof line, "%-6s %12s %14s %11s %14s %5s %5s %5s %6s %6s\n", "", waterUnit(u), heatUnit(u),
                "fan kWh", heatPerWaterUnit(u), "on", "off", "unmet", "failed", "filled");
  out += line;
  auto row = [&](const char* name, const MonthTotals& t) {
    std::snprintf(line, sizeof line, "%-6s %12.1f %14.1f %11.1f %14s %5d %5d %5d %6d %6d\n", name, t.water,
                  t.heaterEnergy, t.fanEnergy, t.heaterPerWater ? std::to_string(*t.heaterPerWater).c_str() : "n/a",
                  t.on, t.off, t.unmet, t.failed, t.filled);
    out += line;
  };
  for (size_t m = 0; m < s.months.size(); ++m) row(kMonthNames[m], s.months[m]);
  row("Year", s.year);
  std::snprintf(line, sizeof line, "peak heater input %.1f %s, peak water removed %.2f %s\n", s.year.peakHeater,
                heatRateUnit(u), s.year.peakWater, waterRateUnit(u));
  out += line;
  if (!s.leftOutHours.empty())
    out += std::to_string(s.leftOutHours.size()) + " hours left out (no weather for them)\n";
  for (const std::string& w : s.warnings) out += "warning: " + w + "\n";
  return out;
}

}  // namespace zelbar::year
