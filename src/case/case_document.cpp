// The case document: its keys, reading it with the design case's values for
// the missing ones, writing it, and converting it between unit systems.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "case/case.h"
#include "case/case_fields.h"
#include "case/nearest_name.h"
#include "model/units.h"
#include "toolkit/errors.h"
#include "io/document.h"
#include "io/input_file.h"
#include "io/output_file.h"

namespace zelbar::cases {

namespace detail {

const std::vector<Field>& fields() {
  using B = Binding;
  using Q = Quantity;
  // clang-format off
  static const std::vector<Field> table = {
      {"project", TextRef([](Case& c) -> std::string& { return c.project; }), Q::None, B::TextBox, "txtProject"},
      {"company", TextRef([](Case& c) -> std::string& { return c.company; }), Q::None, B::TextBox, "txtCompany"},
      {"notes", TextRef([](Case& c) -> std::string& { return c.notes; }), Q::None, B::Notes, "RTBNotes"},
      {"process.name", TextRef([](Case& c) -> std::string& { return c.process.name; }), Q::None, B::TextBox, "txtName(0)"},
      {"reactivation.name", TextRef([](Case& c) -> std::string& { return c.reactivation.name; }), Q::None, B::TextBox, "txtName(1)"},
      {"purge.name", TextRef([](Case& c) -> std::string& { return c.purge.name; }), Q::None, B::TextBox, "txtName(2)"},
      {"reactivation.share", NumberRef([](Case& c) -> double& { return c.reactivation.share; }), Q::None, B::TextBox, "txtSect2Fract", kShareOfFace},
      {"purge.share", NumberRef([](Case& c) -> double& { return c.purge.share; }), Q::None, B::TextBox, "txtSect3Fract", kShareOfFace},
      {"process.velocity", NumberRef([](Case& c) -> double& { return c.process.velocity; }), Q::Velocity, B::TextBox, "txtVelp"},
      {"reactivation.velocity", NumberRef([](Case& c) -> double& { return c.reactivation.velocity; }), Q::Velocity, B::TextBox, "txtVel2"},
      {"purge.velocity", NumberRef([](Case& c) -> double& { return c.purge.velocity; }), Q::Velocity, B::TextBox, "txtVel3"},
      {"process.temperature", NumberRef([](Case& c) -> double& { return c.process.temperature; }), Q::Temperature, B::TextBox, "txtTpi"},
      {"reactivation.temperature", NumberRef([](Case& c) -> double& { return c.reactivation.temperature; }), Q::Temperature, B::TextBox, "txtTr"},
      {"purge.temperature", NumberRef([](Case& c) -> double& { return c.purge.temperature; }), Q::Temperature, B::TextBox, "txtT3"},
      {"process.moisture", NumberRef([](Case& c) -> double& { return c.process.moisture; }), Q::Moisture, B::TextBox, "txtYpi"},
      {"reactivation.moisture", NumberRef([](Case& c) -> double& { return c.reactivation.moisture; }), Q::Moisture, B::TextBox, "txtYr"},
      {"purge.moisture", NumberRef([](Case& c) -> double& { return c.purge.moisture; }), Q::Moisture, B::TextBox, "txtY3"},
      {"rotor.speed", NumberRef([](Case& c) -> double& { return c.rotor.speed; }), Q::None, B::TextBox, "txtRPH"},
      {"rotor.depth_mm", NumberRef([](Case& c) -> double& { return c.rotor.depthMm; }), Q::None, B::TextBox, "txtDepth"},
      {"elevation", NumberRef([](Case& c) -> double& { return c.elevation; }), Q::Elevation, B::TextBox, "txtElev"},
      {"reactivation.flow", FlowRef([](Case& c) -> Flow& { return c.reactivation.flow; }), Q::None, B::FlowButton, "cmdFlowDir2"},
      {"purge.flow", FlowRef([](Case& c) -> Flow& { return c.purge.flow; }), Q::None, B::FlowButton, "CmdFlowDir3"},
      {"rotor.search", BoolRef([](Case& c) -> bool& { return c.rotor.search; }), Q::None, B::Option, "chkOptRPH"},
      {"purge.to_reactivation", BoolRef([](Case& c) -> bool& { return c.purgeToReactivation; }), Q::None, B::Option, "chkSect3Moist"},
      {"model.cell_model", TextRef([](Case& c) -> std::string& { return c.model.cellModel; }), Q::None, B::CellModel, "optModel(0)"},
      {"model.isotherms", ListRef([](Case& c) -> std::vector<std::string>& { return c.model.isotherms; }), Q::None, B::Isotherms, "chkIso(0)"},
      {"model.energy_balance", TextRef([](Case& c) -> std::string& { return c.model.energyBalance; }), Q::None, B::EnergyBalance, ""},
      {"model.parameters.rate_constant", NumberRef([](Case& c) -> double& { return c.model.parameters.rateConstant; }), Q::None, B::TextBox, "txtK", kAboveZero},
      {"model.parameters.matrix_density", NumberRef([](Case& c) -> double& { return c.model.parameters.matrixDensity; }), Q::None, B::TextBox, "txtRho", kAboveZero},
      {"model.parameters.max_loading_pct", NumberRef([](Case& c) -> double& { return c.model.parameters.maxLoadingPct; }), Q::None, B::TextBox, "txtKf", kShareOfWhole},
      {"model.parameters.langmuir_separation_pct", NumberRef([](Case& c) -> double& { return c.model.parameters.langmuirSeparationPct; }), Q::None, B::TextBox, "txtSepFactor", kAboveZero},
      {"model.parameters.freundlich_n_pct", NumberRef([](Case& c) -> double& { return c.model.parameters.freundlichNPct; }), Q::None, B::TextBox, "txtn5", kAboveZero},
      {"model.parameters.isotherm_shape", NumberRef([](Case& c) -> double& { return c.model.parameters.isothermShape; }), Q::None, B::TextBox, "txtIso", kAboveZero},
      {"model.parameters.adsorption_heat_factor", NumberRef([](Case& c) -> double& { return c.model.parameters.adsorptionHeatFactor; }), Q::None, B::TextBox, "txtH", kZeroOrMore},
      {"model.parameters.desiccant_fraction_pct", NumberRef([](Case& c) -> double& { return c.model.parameters.desiccantFractionPct; }), Q::None, B::TextBox, "txtDesFract", kShareOfWhole},
      {"model.parameters.segmented_adjustment_pct", NumberRef([](Case& c) -> double& { return c.model.parameters.segmentedAdjustmentPct; }), Q::None, B::TextBox, "txtIsof", kAboveZero},
      {"model.parameters.purge_rate_pct", NumberRef([](Case& c) -> double& { return c.model.parameters.purgeRatePct; }), Q::None, B::TextBox, "txtfnr", kZeroOrMore},
      {"model.parameters.purge_min_rh_pct", NumberRef([](Case& c) -> double& { return c.model.parameters.purgeMinRhPct; }), Q::None, B::TextBox, "txtRHmin3", kPercent},
      {"model.parameters.auto_factor_a", BoolRef([](Case& c) -> bool& { return c.model.parameters.autoFactorA; }), Q::None, B::CheckBox, "chkAutoFa"},
      {"model.parameters.performance_factor_pct", NumberRef([](Case& c) -> double& { return c.model.parameters.performanceFactorPct; }), Q::None, B::TextBox, "txtPF", kAboveZero},
      {"velocity_calculator.rotor_diameter_mm", NumberRef([](Case& c) -> double& { return c.velocityCalculator.rotorDiameterMm; }), Q::None, B::TextBox, "txtcRotorDiam"},
      {"velocity_calculator.open_area_pct", NumberRef([](Case& c) -> double& { return c.velocityCalculator.openAreaPct; }), Q::None, B::TextBox, "txtcPercentArea"},
      {"velocity_calculator.volumes", VolumesRef([](Case& c) -> std::array<double, 3>& { return c.velocityCalculator.volumes; }), Q::Volume, B::Volumes, "txtcAirVol(0)"},
      {"solver.warm_start", BoolRef([](Case& c) -> bool& { return c.solver.warmStart; }), Q::None, B::RunOption, ""},
  };
  // clang-format on
  return table;
}

const Field* findField(std::string_view key) {
  for (const Field& f : fields())
    if (key == f.key) return &f;
  return nullptr;
}

std::string Range::text() const {
  const auto number = [](double v) {
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
  };
  const bool hasLow = std::isfinite(low), hasHigh = std::isfinite(high);
  const std::string from = (lowOpen ? "above " : "") + number(low);
  const std::string to = (highOpen ? "below " : "") + number(high);
  if (hasLow && hasHigh) return "from " + from + " to " + to;
  if (hasLow) return lowOpen ? from : number(low) + " or more";
  if (hasHigh) return highOpen ? to : number(high) + " or less";
  return "any number";
}

namespace {

double convertedValue(Quantity q, double v, bool toSI) {
  switch (q) {
    case Quantity::None: return v;
    case Quantity::Velocity: return toSI ? v * units::kMpsPerFpm : v / units::kMpsPerFpm;
    case Quantity::Temperature: return toSI ? units::celsiusFromFahrenheit(v) : units::fahrenheitFromCelsius(v);
    case Quantity::Moisture:
      return toSI ? v / units::kGrainsPerLb * units::kGramsPerKg : v / units::kGramsPerKg * units::kGrainsPerLb;
    case Quantity::Elevation: return toSI ? v * units::kMetresPerFoot : v / units::kMetresPerFoot;
    case Quantity::Volume: return toSI ? v / units::kScfmPerM3h : v * units::kScfmPerM3h;
  }
  return v;
}

}  // namespace

double convertQuantity(Quantity q, double v, bool toSI, std::string_view key) {
  const double converted = convertedValue(q, v, toSI);
  // A value near the top of a double's range may leave it in the other
  // units (1.5e308 scfm is 2.5e308 m³/h): an input error, never an infinity.
  if (std::isfinite(v) && !std::isfinite(converted)) {
    char given[32];
    std::snprintf(given, sizeof given, "%.17g", v);
    throw CaseError("\"" + std::string(key) + "\" " + given + " is beyond the range of a double in " +
                        (toSI ? "SI" : "IP") + " units",
                    {}, std::string(key));
  }
  return converted;
}

}  // namespace detail

using detail::Field;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

constexpr const char* kVersionKey = "zelbar_case";
constexpr const char* kUnitsKey = "units";
constexpr const char* kCounter = "counter";
constexpr const char* kParallel = "parallel";

std::string prefix(const std::string& source) { return source.empty() ? std::string() : source + ": "; }

[[noreturn]] void keyError(const std::string& source, const std::string& key, const std::string& what) {
  throw CaseError(prefix(source) + "\"" + key + "\" " + what, source, key);
}

std::string quotedList(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) out += (i == 0 ? "\"" : i + 1 == items.size() ? " or \"" : ", \"") + items[i] + "\"";
  return out;
}

void checkCaption(const std::vector<std::string>& captions, const std::string& value, const std::string& source,
                  const std::string& key) {
  for (const std::string& c : captions)
    if (c == value) return;
  keyError(source, key, "is \"" + value + "\"; it must be one of " + quotedList(captions));
}

// One key's value from JSON into the case.
void readValue(Case& c, const Field& f, const json& v, const std::string& source) {
  const std::string key = f.key;
  struct Reader {
    Case& c;
    const Field& f;
    const json& v;
    const std::string& source;
    const std::string& key;
    void operator()(detail::NumberRef r) const {
      if (!v.is_number()) keyError(source, key, "must be a number");
      r(c) = v.get<double>();
    }
    void operator()(detail::BoolRef r) const {
      if (!v.is_boolean()) keyError(source, key, "must be true or false");
      r(c) = v.get<bool>();
    }
    void operator()(detail::TextRef r) const {
      if (!v.is_string()) keyError(source, key, "must be a text");
      r(c) = v.get<std::string>();
      if (f.binding == detail::Binding::CellModel) checkCaption(cellModelCaptions(), r(c), source, key);
      if (f.binding == detail::Binding::EnergyBalance) checkCaption(energyBalanceNames(), r(c), source, key);
    }
    void operator()(detail::FlowRef r) const {
      if (!v.is_string()) keyError(source, key, "must be \"counter\" or \"parallel\"");
      const std::string s = v.get<std::string>();
      if (s == kCounter) r(c) = Flow::Counter;
      else if (s == kParallel) r(c) = Flow::Parallel;
      else keyError(source, key, "must be \"counter\" or \"parallel\"");
    }
    void operator()(detail::ListRef r) const {
      if (!v.is_array()) keyError(source, key, "must be a list of captions");
      std::vector<std::string> list;
      for (const json& item : v) {
        if (!item.is_string()) keyError(source, key, "must be a list of captions");
        checkCaption(isothermCaptions(), item.get<std::string>(), source, key);
        for (const std::string& seen : list)
          if (seen == item.get<std::string>()) keyError(source, key, "names \"" + seen + "\" twice");
        list.push_back(item.get<std::string>());
      }
      r(c) = std::move(list);
    }
    void operator()(detail::VolumesRef r) const {
      if (!v.is_array() || v.size() != 3) keyError(source, key, "must be a list of three numbers");
      for (size_t i = 0; i < 3; ++i) {
        if (!v[i].is_number()) keyError(source, key, "must be a list of three numbers");
        r(c)[i] = v[i].get<double>();
      }
    }
  };
  std::visit(Reader{c, f, v, source, key}, f.ref);
}

// " (did you mean \"rotor.speed\"?)" for "rotor.sped": the nearest key or
// group of keys, when one is near.
std::string didYouMean(const std::string& key) {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const Field& f : detail::fields()) {
      const std::string k = f.key;
      for (size_t dot = k.find('.'); dot != std::string::npos; dot = k.find('.', dot + 1))
        if (std::find(all.begin(), all.end(), k.substr(0, dot)) == all.end()) all.push_back(k.substr(0, dot));
      all.push_back(k);
    }
    return all;
  }();
  const auto nearest = nearestName(key, names);
  return nearest ? " (did you mean \"" + *nearest + "\"?)" : "";
}

bool isKeyPrefix(const std::string& path) {
  for (const Field& f : detail::fields())
    if (std::string_view(f.key).starts_with(path + ".")) return true;
  return false;
}

void readObject(Case& c, const json& object, const std::string& path, const std::string& source) {
  for (const auto& [name, v] : object.items()) {
    const std::string key = path.empty() ? name : path + "." + name;
    if (path.empty() && (name == kVersionKey || name == kUnitsKey)) continue;
    if (const Field* f = detail::findField(key)) {
      readValue(c, *f, v, source);
    } else if (isKeyPrefix(key)) {
      if (!v.is_object()) keyError(source, key, "must be an object");
      readObject(c, v, key, source);
    } else {
      keyError(source, key, "is not a case key" + didYouMean(key));
    }
  }
}

}  // namespace

CaseError::CaseError(const std::string& message, std::string source_, std::string key_, int line_, int column_)
    : std::runtime_error(message), source(std::move(source_)), key(std::move(key_)), line(line_), column(column_) {}

std::string_view unitSystemName(UnitSystem u) { return u == UnitSystem::SI ? "SI" : "IP"; }

std::optional<UnitSystem> parseUnitSystem(std::string_view text) {
  auto is = [&](const char* name) {
    if (text.size() != 2) return false;
    for (size_t i = 0; i < 2; ++i)
      if (std::toupper(static_cast<unsigned char>(text[i])) != name[i]) return false;
    return true;
  };
  if (is("IP")) return UnitSystem::IP;
  if (is("SI")) return UnitSystem::SI;
  return std::nullopt;
}

const std::vector<std::string>& cellModelCaptions() {
  static const std::vector<std::string> captions = {"Pellan Type 1", "Pellan Type 2", "QVR", "Pellan Combo",
                                                    "Valtrope"};
  return captions;
}

const std::vector<std::string>& energyBalanceNames() {
  static const std::vector<std::string> names = {"classic", "conserving"};
  return names;
}

std::optional<EnergyBalance> parseEnergyBalance(std::string_view name) {
  if (name == "classic") return EnergyBalance::Classic;
  if (name == "conserving") return EnergyBalance::Conserving;
  return std::nullopt;
}

std::string_view energyBalanceName(EnergyBalance e) { return e == EnergyBalance::Conserving ? "conserving" : "classic"; }

const std::vector<std::string>& isothermCaptions() {
  static const std::vector<std::string> captions = {"Segmented", "Langmuir", "Freundlich", "Brandemeuhl",
                                                    "6th Order"};
  return captions;
}

const std::vector<std::string>& caseKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k = {kVersionKey, kUnitsKey};
    for (const Field& f : detail::fields()) k.emplace_back(f.key);
    return k;
  }();
  return keys;
}

Case parseCase(std::string_view text, const std::string& source) {
  json doc;
  try {
    doc = io::parseDocument(text, source);
  } catch (const io::DocumentError& e) {
    throw CaseError(e.what(), source, e.key, e.line, e.column);
  }
  if (!doc.is_object()) throw CaseError(prefix(source) + "a case document is one JSON object", source);
  const auto version = doc.find(kVersionKey);
  if (version == doc.end())
    throw CaseError(prefix(source) + "not a case document: \"" + kVersionKey + "\" (its format version) is missing",
                    source, kVersionKey);
  if (!version->is_number_integer() || version->get<long long>() < 1)
    keyError(source, kVersionKey, "must be a whole number from 1 (the format version)");
  if (version->get<long long>() > kCaseFormatVersion)
    throw CaseError(prefix(source) + "case format version " + std::to_string(version->get<long long>()) +
                        " is newer than this program reads (" + std::to_string(kCaseFormatVersion) + ")",
                    source, kVersionKey);
  UnitSystem u = UnitSystem::IP;
  if (const auto units = doc.find(kUnitsKey); units != doc.end()) {
    const auto parsed = units->is_string() ? parseUnitSystem(units->get<std::string>()) : std::nullopt;
    if (!parsed) keyError(source, kUnitsKey, "must be \"IP\" or \"SI\"");
    u = *parsed;
  }
  Case c = designCase(u);
  readObject(c, doc, {}, source);
  checkCase(c, source);
  return c;
}

void checkCase(const Case& given, const std::string& source) {
  Case& c = const_cast<Case&>(given);  // the references only read here
  for (const Field& f : detail::fields()) {
    const auto* number = std::get_if<detail::NumberRef>(&f.ref);
    if (!number || !f.range || f.range->contains((*number)(c))) continue;
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, (*number)(c));
    keyError(source, f.key, "is " + std::string(buffer, r.ptr) + "; it must be " + f.range->text());
  }
  // The process section takes what the others leave of the face.
  if (c.reactivation.share + c.purge.share >= 360) {
    char total[32];
    const auto r = std::to_chars(total, total + sizeof total, c.reactivation.share + c.purge.share);
    throw CaseError(prefix(source) + "\"reactivation.share\" and \"purge.share\" together take " +
                        std::string(total, r.ptr) + "° and leave no process share; they must be below 360° together",
                    source, "reactivation.share");
  }
}

Case readCaseFile(const std::filesystem::path& path) {
  std::string text;
  try {
    text = io::readInputFile(path);
  } catch (const io::ReadError& e) {
    throw CaseError(e.what(), path.string());
  }
  return parseCase(text, path.string());
}

Case converted(const Case& from, UnitSystem u) {
  Case c = from;
  if (c.units == u) return c;
  const bool toSI = u == UnitSystem::SI;
  for (const Field& f : detail::fields()) {
    if (f.quantity == detail::Quantity::None) continue;
    if (auto r = std::get_if<detail::NumberRef>(&f.ref)) {
      (*r)(c) = detail::convertQuantity(f.quantity, (*r)(c), toSI, f.key);
    } else if (auto v = std::get_if<detail::VolumesRef>(&f.ref)) {
      for (double& x : (*v)(c)) x = detail::convertQuantity(f.quantity, x, toSI, f.key);
    }
  }
  c.units = u;
  return c;
}

ordered_json caseToJson(const Case& given) {
  Case c = given;
  ordered_json doc = ordered_json::object();
  doc[kVersionKey] = kCaseFormatVersion;
  doc[kUnitsKey] = std::string(unitSystemName(c.units));
  for (const Field& f : detail::fields()) {
    ordered_json* node = &doc;
    std::string_view rest = f.key;
    for (size_t dot; (dot = rest.find('.')) != std::string_view::npos; rest.remove_prefix(dot + 1))
      node = &(*node)[std::string(rest.substr(0, dot))];
    ordered_json& leaf = (*node)[std::string(rest)];
    struct Writer {
      Case& c;
      ordered_json& leaf;
      void operator()(detail::NumberRef r) const { leaf = r(c); }
      void operator()(detail::BoolRef r) const { leaf = r(c); }
      void operator()(detail::TextRef r) const { leaf = r(c); }
      void operator()(detail::FlowRef r) const { leaf = r(c) == Flow::Parallel ? kParallel : kCounter; }
      void operator()(detail::ListRef r) const { leaf = r(c); }
      void operator()(detail::VolumesRef r) const { leaf = r(c); }
    };
    std::visit(Writer{c, leaf}, f.ref);
  }
  return doc;
}

std::string writeCase(const Case& c, std::optional<UnitSystem> units) {
  try {
    return io::dumpDocument(caseToJson(converted(c, units.value_or(c.units))), 2) + "\n";
  } catch (const io::DocumentError& e) {
    throw CaseError(e.what(), {}, e.key);
  }
}

void writeCaseFile(const Case& c, const std::filesystem::path& path, std::optional<UnitSystem> units) {
  const std::string text = writeCase(c, units);
  try {
    io::writeFile(path, text);
  } catch (const io::WriteError& e) {
    throw CaseError(e.what(), path.string());
  }
}

std::optional<double> tableNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

namespace {

std::vector<std::string> split(std::string_view text, char by) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  for (size_t start = 0;;) {
    const size_t end = text.find(by, start);
    std::string part(text.substr(start, end - start));
    const size_t first = part.find_first_not_of(' ');
    part = first == std::string::npos ? std::string() : part.substr(first, part.find_last_not_of(' ') - first + 1);
    parts.push_back(part);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

}  // namespace

void setCaseKey(Case& c, std::string_view key, std::string_view text) {
  const std::string k(key);
  if (k == kUnitsKey || k == kVersionKey) keyError({}, k, "cannot be set in a sweep (the base case decides it)");
  const Field* f = detail::findField(k);
  if (!f) keyError({}, k, "is not a case key" + didYouMean(k));
  const std::string value(text);
  // The same checks as the document's, on the text turned into its JSON value.
  json v;
  if (std::holds_alternative<detail::NumberRef>(f->ref)) {
    const auto n = tableNumber(text);
    if (!n) keyError({}, k, "must be a number, not \"" + value + "\"");
    v = *n;
  } else if (std::holds_alternative<detail::BoolRef>(f->ref)) {
    if (value != "true" && value != "false") keyError({}, k, "must be true or false, not \"" + value + "\"");
    v = value == "true";
  } else if (std::holds_alternative<detail::ListRef>(f->ref)) {
    v = split(text, ';');
  } else if (std::holds_alternative<detail::VolumesRef>(f->ref)) {
    v = json::array();
    for (const std::string& part : split(text, ';')) {
      const auto n = tableNumber(part);
      if (!n) keyError({}, k, "must be three numbers separated by \";\", not \"" + value + "\"");
      v.push_back(*n);
    }
  } else {
    v = value;
  }
  readValue(c, *f, v, {});
}

std::string enteredText(double value, const Locale& locale) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, r.ptr);
  if (const size_t point = text.find('.'); point != std::string::npos)
    text.replace(point, 1, locale.decimalSeparator);
  try {
    if (textToNumber(text, locale) == value) return text;
  } catch (const RuntimeError&) {
  }
  // Not expected with any locale the window reads; the digits then stand as
  // the platform writes them.
  return numberToText(value, locale);
}

}  // namespace zelbar::cases
