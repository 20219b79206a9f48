#include <cmath>
#include "server/schema.h"

#include <map>
#include <string>

#include "case/case.h"
#include "case/case_fields.h"
#include "engine/engine.h"

namespace zelbar::server {

namespace {

using cases::detail::Field;
using cases::detail::Quantity;
using nlohmann::ordered_json;

struct Units {
  const char* ip;
  const char* si;
};

// The unit of a key in each system: from its quantity, else from its name.
Units unitOf(const Field& f) {
  switch (f.quantity) {
    case Quantity::Velocity: return {"sfpm", "m/s"};
    case Quantity::Temperature: return {"°F", "°C"};
    case Quantity::Moisture: return {"gr/lb", "g/kg"};
    case Quantity::Elevation: return {"ft", "m"};
    case Quantity::Volume: return {"scfm", "m³/h"};
    case Quantity::None: break;
  }
  const std::string key = f.key;
  auto ends = [&](const std::string& tail) {
    return key.size() >= tail.size() && key.compare(key.size() - tail.size(), tail.size(), tail) == 0;
  };
  if (ends(".share")) return {"°", "°"};
  if (key == "rotor.speed") return {"rev/h", "rev/h"};
  if (ends("_mm")) return {"mm", "mm"};
  if (ends("_pct")) return {"%", "%"};
  if (key == "model.parameters.matrix_density") return {"lb/ft³", "lb/ft³"};
  return {nullptr, nullptr};
}

const char* typeOf(const Field& f) {
  switch (f.ref.index()) {
    case 0: return "number";
    case 1: return "boolean";
    case 2: return "text";
    case 3: return "flow";
    case 4: return "list";
    default: return "volumes";
  }
}

// The window's ranges of the inputs it checks, in inch-pound units (the
// depth in mm), as the engine's start-up sets them.
std::map<std::string, std::pair<double, double>> windowRanges() {
  const auto engine = cases::startedEngine();
  const RangeLimits& L = engine->frmMain.limits;
  return {
      {"process.temperature", {L.Sect1TiMin, L.Sect1TiMax}},
      {"reactivation.temperature", {L.Sect2TiMin, L.Sect2TiMax}},
      {"purge.temperature", {L.Sect3TiMin, L.Sect3TiMax}},
      {"process.moisture", {L.Sect1WiMin, L.Sect1WiMax}},
      {"reactivation.moisture", {L.Sect2WiMin, L.Sect2WiMax}},
      {"purge.moisture", {L.Sect3WiMin, L.Sect3WiMax}},
      {"process.velocity", {L.VelMin, L.VelMax}},
      {"reactivation.velocity", {L.VelMin, L.VelMax}},
      {"purge.velocity", {L.VelMin, L.VelMax}},
      {"rotor.speed", {L.RPHMin, L.RPHMax}},
      {"rotor.depth_mm", {L.DepthMin, L.DepthMax}},
      {"reactivation.share", {kSect2FractMinDeg, 360}},
  };
}

// The value under a dotted key of a case document.
const ordered_json* at(const ordered_json& doc, const std::string& key) {
  const ordered_json* node = &doc;
  size_t from = 0;
  for (;;) {
    const size_t dot = key.find('.', from);
    const std::string part = key.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
    const auto it = node->find(part);
    if (it == node->end()) return nullptr;
    node = &*it;
    if (dot == std::string::npos) return node;
    from = dot + 1;
  }
}

}  // namespace

ordered_json caseSchema() {
  const ordered_json ip = cases::caseToJson(cases::designCase(cases::UnitSystem::IP));
  const ordered_json si = cases::caseToJson(cases::designCase(cases::UnitSystem::SI));
  const auto ranges = windowRanges();
  ordered_json keys = ordered_json::array();
  for (const Field& f : cases::detail::fields()) {
    ordered_json k{{"key", f.key}, {"type", typeOf(f)}};
    const Units u = unitOf(f);
    if (u.ip) k["unit"] = {{"IP", u.ip}, {"SI", u.si}};
    const ordered_json* dip = at(ip, f.key);
    const ordered_json* dsi = at(si, f.key);
    k["default"] = {{"IP", dip ? *dip : ordered_json(nullptr)}, {"SI", dsi ? *dsi : ordered_json(nullptr)}};
    if (const auto r = ranges.find(f.key); r != ranges.end()) {
      auto toSI = [&](double v) { return cases::detail::convertQuantity(f.quantity, v, true, f.key); };
      k["range"] = {{"IP", {r->second.first, r->second.second}},
                    {"SI", {toSI(r->second.first), toSI(r->second.second)}}};
    }
    if (std::string(f.key) == "model.cell_model" || std::string(f.key) == "model.isotherms")
      k["choices"] = std::string(f.key) == "model.cell_model" ? cases::cellModelCaptions() : cases::isothermCaptions();
    if (f.ref.index() == 3) k["choices"] = {"counter", "parallel"};
    if (f.binding == cases::detail::Binding::EnergyBalance) k["choices"] = cases::energyBalanceNames();
    // The physical range of the key table, where the window has none of its
    // own; an open bound is itself outside, an unbounded side is null.
    if (f.range && !k.contains("range")) {
      auto bound = [&](double v, bool toSI) {
        if (!std::isfinite(v)) return ordered_json(nullptr);
        return ordered_json(toSI ? cases::detail::convertQuantity(f.quantity, v, true, f.key) : v);
      };
      k["range"] = {{"IP", {bound(f.range->low, false), bound(f.range->high, false)}},
                    {"SI", {bound(f.range->low, true), bound(f.range->high, true)}}};
      k["range_open"] = {f.range->lowOpen, f.range->highOpen};
    }
    keys.push_back(std::move(k));
  }
  return {{"format_version", cases::kCaseFormatVersion}, {"units", {"IP", "SI"}}, {"keys", keys}};
}

}  // namespace zelbar::server
