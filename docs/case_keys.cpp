// zelbar-case-keys: the keys of the case document as JSON, walked from the
// document's one key table, for the documentation's page of case keys
// (docs/case_keys.py renders it). Each key gives its kind of value, the
// quantity that converts it between the unit systems, the window control
// that holds it and its value in the design case in both unit systems.
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

#include "case/case.h"
#include "case/case_fields.h"

namespace {

using namespace zelbar::cases;
using detail::Field;
using detail::Quantity;

const char* kindOf(const Field& f) {
  struct Kind {
    const char* operator()(detail::NumberRef) const { return "number"; }
    const char* operator()(detail::BoolRef) const { return "true/false"; }
    const char* operator()(detail::TextRef) const { return "text"; }
    const char* operator()(detail::FlowRef) const { return "\"counter\" or \"parallel\""; }
    const char* operator()(detail::ListRef) const { return "list of texts"; }
    const char* operator()(detail::VolumesRef) const { return "three numbers"; }
  };
  return std::visit(Kind{}, f.ref);
}

const char* quantityName(Quantity q) {
  switch (q) {
    case Quantity::None: return "none";
    case Quantity::Velocity: return "velocity";
    case Quantity::Temperature: return "temperature";
    case Quantity::Moisture: return "moisture";
    case Quantity::Elevation: return "elevation";
    case Quantity::Volume: return "volume";
  }
  return "none";
}

nlohmann::ordered_json valueAt(const nlohmann::ordered_json& document, const std::string& key) {
  std::string pointer = "/" + key;
  for (char& c : pointer)
    if (c == '.') c = '/';
  return document.at(nlohmann::ordered_json::json_pointer(pointer));
}

}  // namespace

int main() {
  const nlohmann::ordered_json ip = caseToJson(designCase(UnitSystem::IP));
  const nlohmann::ordered_json si = caseToJson(designCase(UnitSystem::SI));
  nlohmann::ordered_json keys = nlohmann::ordered_json::array();
  for (const Field& f : detail::fields()) {
    keys.push_back({{"key", f.key},
                    {"kind", kindOf(f)},
                    {"quantity", quantityName(f.quantity)},
                    {"control", f.control},
                    {"range", f.range ? nlohmann::ordered_json(f.range->text()) : nlohmann::ordered_json(nullptr)},
                    {"design", {{"IP", valueAt(ip, f.key)}, {"SI", valueAt(si, f.key)}}}});
  }
  const nlohmann::ordered_json out = {{"format_version", kCaseFormatVersion},
                                      {"keys", keys},
                                      {"cell_models", cellModelCaptions()},
                                      {"isotherms", isothermCaptions()}};
  std::cout << out.dump(2) << "\n";
  return std::cout.good() ? 0 : 2;
}
