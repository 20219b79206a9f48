// The year's case document: a case document with a `year` section, and the
// checks that a year can run before anything runs.
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "io/document.h"
#include "io/input_file.h"
#include "model/units.h"
#include "psychro/psychrometrics.h"
#include "year/year.h"
#include "year/year_units.h"

namespace zelbar::year {

using nlohmann::json;

namespace {

constexpr const char* kSection = "year";

struct Names {
  const char* name;
  int value;
};
constexpr Names kControls[] = {{"none", static_cast<int>(Control::None)},
                               {"bypass", static_cast<int>(Control::Bypass)},
                               {"reactivation_temperature", static_cast<int>(Control::ReactivationTemperature)},
                               {"speed", static_cast<int>(Control::Speed)}};

std::string prefix(const std::string& source) { return source.empty() ? std::string() : source + ": "; }

[[noreturn]] void keyError(const std::string& source, const std::string& key, const std::string& what) {
  throw cases::CaseError(prefix(source) + "\"" + key + "\" " + what, source, key);
}

// Reads the section's keys one by one, naming each that is wrong.
struct SectionReader {
  const json& section;
  const std::string& source;

  std::string key(const char* name) const { return std::string(kSection) + "." + name; }
  const json* find(const char* name) const {
    const auto it = section.find(name);
    return it == section.end() ? nullptr : &*it;
  }
  std::optional<double> number(const char* name) const {
    const json* v = find(name);
    if (!v) return std::nullopt;
    if (!v->is_number()) keyError(source, key(name), "must be a number");
    return v->get<double>();
  }
  // One of two words; the first when the key is missing.
  Inlet choice(const char* name, const char* first, Inlet firstValue, const char* second, Inlet secondValue) const {
    const json* v = find(name);
    if (!v) return firstValue;
    if (v->is_string() && v->get<std::string>() == first) return firstValue;
    if (v->is_string() && v->get<std::string>() == second) return secondValue;
    keyError(source, key(name), std::string("must be \"") + first + "\" or \"" + second + "\"");
  }
  AirState air(const char* name, bool needed) const {
    const json* v = find(name);
    if (!v) {
      if (needed) keyError(source, key(name), "is needed: its temperature and moisture");
      return {};
    }
    if (!v->is_object()) keyError(source, key(name), "must be an object with temperature and moisture");
    AirState a;
    for (const auto& [item, value] : v->items()) {
      const std::string k = key(name) + "." + item;
      if (item != "temperature" && item != "moisture") keyError(source, k, "is not a case key");
      if (!value.is_number()) keyError(source, k, "must be a number");
      (item == "temperature" ? a.temperature : a.moisture) = value.get<double>();
    }
    if (!v->contains("temperature") || !v->contains("moisture"))
      keyError(source, key(name), "needs both temperature and moisture");
    return a;
  }
};

YearSettings readSection(const json& section, const std::string& source) {
  if (!section.is_object()) keyError(source, kSection, "must be an object");
  static const char* const known[] = {"process_inlet", "return_fraction",  "return_air", "reactivation_inlet",
                                      "reactivation_air", "purge_inlet", "purge_air",  "site",
                                      "control", "set_point", "minimum", "fan_efficiency"};
  for (const auto& [name, v] : section.items()) {
    bool found = false;
    for (const char* k : known) found = found || name == k;
    if (!found) keyError(source, std::string(kSection) + "." + name, "is not a case key");
  }
  const SectionReader r{section, source};
  YearSettings y;
  y.processInlet = r.choice("process_inlet", "outdoor", Inlet::Outdoor, "mix", Inlet::Mix);
  if (y.processInlet == Inlet::Mix) {
    y.returnFraction = r.number("return_fraction").value_or(0);
    if (!(y.returnFraction >= 0 && y.returnFraction <= 1))
      keyError(source, r.key("return_fraction"), "must be from 0 to 1 (the return air's share of the mix)");
  }
  y.returnAir = r.air("return_air", y.processInlet == Inlet::Mix);
  y.reactivationInlet = r.choice("reactivation_inlet", "outdoor", Inlet::Outdoor, "fixed", Inlet::Fixed);
  y.reactivationAir = r.air("reactivation_air", y.reactivationInlet == Inlet::Fixed);
  y.purgeInlet = r.choice("purge_inlet", "outdoor", Inlet::Outdoor, "fixed", Inlet::Fixed);
  y.purgeAir = r.air("purge_air", y.purgeInlet == Inlet::Fixed);
  if (const json* s = r.find("site")) {
    if (*s == "weather_elevation")
      y.site = SiteElevation::Weather;
    else if (*s == "station_pressure")
      y.site = SiteElevation::StationPressure;
    else
      keyError(source, r.key("site"), "must be \"weather_elevation\" or \"station_pressure\"");
  }
  if (const json* c = r.find("control")) {
    const auto control = c->is_string() ? parseControl(c->get<std::string>()) : std::nullopt;
    if (!control) keyError(source, r.key("control"), "must be \"none\", \"bypass\", \"reactivation_temperature\" or \"speed\"");
    y.control = *control;
  }
  y.setPoint = r.number("set_point");
  y.minimum = r.number("minimum");
  y.fanEfficiency = r.number("fan_efficiency").value_or(kDefaultFanEfficiency);
  if (!(y.fanEfficiency > 0 && y.fanEfficiency <= 1))
    keyError(source, r.key("fan_efficiency"), "must be above 0 and at most 1");
  return y;
}

}  // namespace

std::string_view controlName(Control c) { return kControls[static_cast<int>(c)].name; }

std::optional<Control> parseControl(std::string_view name) {
  for (const Names& n : kControls)
    if (name == n.name) return static_cast<Control>(n.value);
  return std::nullopt;
}

YearCase parseYearCase(std::string_view text, const std::string& source) {
  json doc;
  try {
    doc = io::parseDocument(text, source);
  } catch (const io::DocumentError&) {
    cases::parseCase(text, source);  // names the fault as a case file's reader does
    throw;
  }
  YearCase y;
  if (!doc.is_object() || !doc.contains(kSection)) {
    y.base = cases::parseCase(text, source);
    return y;
  }
  // The case without its year section, read as a case document; the
  // section's own keys named as the case's are.
  const json section = doc[kSection];
  doc.erase(kSection);
  y.base = cases::parseCase(io::dumpDocument(doc, -1, source), source);
  y.year = readSection(section, source);
  return y;
}

YearCase readYearCaseFile(const std::filesystem::path& path) {
  std::string text;
  try {
    text = io::readInputFile(path);
  } catch (const io::ReadError& e) {
    throw cases::CaseError(e.what(), path.string());
  }
  return parseYearCase(text, path.string());
}

void checkYearCase(const YearCase& y) {
  try {
    openFaceAreas(y.base);
  } catch (const FlowError& e) {
    throw YearError(e.what());
  }
  const cases::UnitSystem u = y.base.units;
  const YearSettings& s = y.year;
  if (s.control == Control::None) return;
  if (!s.setPoint) throw YearError("\"year.set_point\" is needed: the supply moisture that the control holds");
  // A humidity ratio lies above 0 and below that of saturated air at the
  // warmest process inlet the model takes, at sea level.
  const double warmestC = units::celsiusFromFahrenheit(modelLimits().Sect1TiMax);
  const double setPoint = moistureKgKg(u, *s.setPoint);
  const double saturated =
      psychro::kMolWeightRatio * psychro::SatPress(warmestC) / (1 - psychro::SatPress(warmestC));
  if (!(setPoint > 0))
    throw YearError("\"year.set_point\" is " + numberText(*s.setPoint) + " " + moistureUnit(u) +
                    ": a supply moisture is above 0");
  if (setPoint >= saturated)
    throw YearError("\"year.set_point\" is " + numberText(*s.setPoint) + " " + moistureUnit(u) +
                    ", beyond saturation (" + numberText(moistureOfKgKg(u, saturated)) + " " + moistureUnit(u) +
                    " at " + numberText(temperatureOfC(u, warmestC)) + " " + temperatureUnit(u) + ")");
  if (!s.minimum) return;
  if (s.control == Control::ReactivationTemperature && *s.minimum > y.base.reactivation.temperature)
    throw YearError("\"year.minimum\" is " + numberText(*s.minimum) + " " + temperatureUnit(u) +
                    ", above the case's reactivation temperature (" + numberText(y.base.reactivation.temperature) +
                    " " + temperatureUnit(u) + ")");
  if (s.control == Control::Speed && !y.base.rotor.search && *s.minimum > y.base.rotor.speed)
    throw YearError("\"year.minimum\" is " + numberText(*s.minimum) + " rev/h, above the case's rotor speed (" +
                    numberText(y.base.rotor.speed) + " rev/h)");
  if (s.control == Control::Bypass) throw YearError("\"year.minimum\" has no meaning for the bypass control");
}

double elevationOfPressureFt(double pressurePa, bool& clamped) {
  // The pressure law p = a - b z + c z² (psia, ft) solved for z on its
  // falling branch.
  constexpr double a = units::kStdAtmPsia, b = units::kPressureFallPsiaPerFt, c = units::kPressureCurvePsiaPerFt2;
  const double psia = pressurePa / kPaPerAtm * units::kStdAtmPsia;
  const double disc = b * b - 4 * c * (a - psia);
  double z = disc < 0 ? kHighestElevationFt : (b - std::sqrt(disc)) / (2 * c);
  clamped = !(z >= kLowestElevationFt && z <= kHighestElevationFt);
  return std::clamp(z, kLowestElevationFt, kHighestElevationFt);
}

}  // namespace zelbar::year
