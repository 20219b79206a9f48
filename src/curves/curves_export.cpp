#include "curves/curves_export.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <sstream>

namespace zelbar::curves {

namespace {

using nlohmann::ordered_json;

// Names of the curves in the input file, by quantity.
constexpr std::array<const char*, kQuantities> kCurveNames = {"Leaving Dry-Bulb", "Leaving Humidity Ratio",
                                                              "Regeneration Energy", "Regeneration Velocity"};
// The same quantities as the record names them.
constexpr std::array<const char*, kQuantities> kRecordNames = {"TProLea", "X_w_ProLea", "QReg_flow", "vReg"};
constexpr std::array<const char*, kQuantities> kRecordDescriptions = {
    "Process leaving dry bulb, degC", "Process leaving humidity ratio, kg/kg dry air",
    "Regeneration energy per water removed, J/kg", "Regeneration face velocity, m/s"};

// A name without the characters that end a field or start a comment.
std::string prefix(const Curves& c) {
  std::string name = c.base.project.empty() ? "Desiccant Wheel" : c.base.project;
  for (char& ch : name)
    if (ch == ',' || ch == ';' || ch == '!' || ch == '\n' || ch == '\r') ch = ' ';
  return name;
}

std::string identifier(const std::string& name) {
  std::string id;
  for (char ch : name)
    if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_') id += ch;
  if (id.empty() || (id[0] >= '0' && id[0] <= '9')) id = "Wheel" + id;
  return id;
}

std::string curveName(const Curves& c, size_t k, const char* of) { return prefix(c) + " " + kCurveNames[k] + " " + of; }

void field(std::ostream& out, const std::string& value, const char* comment, bool last = false) {
  out << "  " << value << (last ? ";" : ",") << "  !- " << comment << "\n";
}

// A unit for an ASCII comment: "degF" for "°F".
std::string asciiUnit(const char* unit) {
  const std::string u = unit;
  return u.rfind("°", 0) == 0 ? "deg" + u.substr(std::string("°").size()) : u;
}

void deviationComments(std::ostream& out, const Curves& c, const Deviations& d, const char* prefixText) {
  for (size_t k = 0; k < kQuantities; ++k) {
    const std::string unit = asciiUnit(caseUnitName(static_cast<Quantity>(k), c.base.units));
    out << prefixText << kCurveNames[k] << ": RMS " << fullPrecision(d[k].rms) << " " << unit << ", largest "
        << fullPrecision(d[k].largest) << " " << unit << "\n";
  }
}

ordered_json inletJson(const Inlet& x) {
  return {{"dry_bulb", x.edbC}, {"humidity_ratio", x.ewKgKg}, {"velocity", x.velMps}};
}

ordered_json deviationsJson(const Deviations& d, cases::UnitSystem units) {
  ordered_json j = ordered_json::object();
  for (size_t k = 0; k < kQuantities; ++k) {
    const auto at = inletInCaseUnits(d[k].at, units);
    j[kQuantityKeys[k]] = {{"rms", d[k].rms},
                           {"largest", d[k].largest},
                           {"unit", caseUnitName(static_cast<Quantity>(k), units)},
                           {"at", {{"temperature", at[0]}, {"moisture", at[1]}, {"velocity", at[2]}}}};
  }
  return j;
}

ordered_json samplesJson(const std::vector<Sample>& samples) {
  ordered_json j = ordered_json::array();
  for (const Sample& s : samples) {
    ordered_json point = inletJson(s.inlet);
    for (size_t k = 0; k < kQuantities; ++k) point[kQuantityKeys[k]] = s.values[k];
    j.push_back(point);
  }
  return j;
}

}  // namespace

std::string fullPrecision(double v) {
  char text[32];
  const auto r = std::to_chars(text, text + sizeof text, v);
  return std::string(text, r.ptr);
}

Form defaultForm(Format format) {
  switch (format) {
    case Format::Idf: return Form::User;
    case Format::Modelica: return Form::Sixteen;
    case Format::Json: return Form::Both;
  }
  return Form::Both;
}

bool writes(Format format, Form form) { return format == Format::Json || form == defaultForm(format); }

std::string curvesToIdf(const Curves& c, const std::string& source) {
  std::ostringstream out;
  const Box& r = c.range;
  out << "! Desiccant wheel performance curves (product form), fitted by zelbar curves to the detailed model\n"
      << "! of " << (source.empty() ? "a case" : source) << ".\n"
      << "! Entering dry bulb " << fullPrecision(r.low.edbC) << " to " << fullPrecision(r.high.edbC)
      << " C, humidity ratio " << fullPrecision(r.low.ewKgKg) << " to " << fullPrecision(r.high.ewKgKg)
      << " kg/kg, process face velocity " << fullPrecision(r.low.velMps) << " to " << fullPrecision(r.high.velMps)
      << " m/s.\n";
  if (c.productValidation) {
    out << "! Validation at " << c.validationPoints.size() << " further points of the detailed model:\n";
    deviationComments(out, c, *c.productValidation, "!   ");
  }
  out << "!\n! Dehumidifier:Desiccant:NoFans fields (Performance Model Type: UserCurves) that name them:\n"
      << "!   Nominal Process Air Velocity {m/s}: " << fullPrecision(c.nominalVelocityMps) << "\n";
  for (size_t k = 0; k < kQuantities; ++k) {
    out << "!   " << kCurveNames[k] << " Function of Entering Dry-Bulb and Humidity Ratio Curve Name: "
        << curveName(c, k, "fTW") << "\n"
        << "!   " << kCurveNames[k] << " Function of Air Velocity Curve Name: " << curveName(c, k, "fV") << "\n";
  }
  out << "!   Nominal Regeneration Temperature {C}: " << fullPrecision(c.nominalRegenerationC) << "\n";
  if (!c.product) return out.str();
  static constexpr std::array<const char*, kBiquadraticTerms> biquadratic = {
      "Coefficient1 Constant", "Coefficient2 x", "Coefficient3 x**2",
      "Coefficient4 y",        "Coefficient5 y**2", "Coefficient6 x*y"};
  static constexpr std::array<const char*, kQuadraticTerms> quadratic = {"Coefficient1 Constant", "Coefficient2 x",
                                                                         "Coefficient3 x**2"};
  for (size_t k = 0; k < kQuantities; ++k) {
    const ProductCurve& p = (*c.product)[k];
    out << "\nCurve:Biquadratic,\n";
    field(out, curveName(c, k, "fTW"), "Name");
    for (size_t i = 0; i < kBiquadraticTerms; ++i) field(out, fullPrecision(p.f[i]), biquadratic[i]);
    field(out, fullPrecision(r.low.edbC), "Minimum Value of x");
    field(out, fullPrecision(r.high.edbC), "Maximum Value of x");
    field(out, fullPrecision(r.low.ewKgKg), "Minimum Value of y");
    field(out, fullPrecision(r.high.ewKgKg), "Maximum Value of y", true);
    out << "\nCurve:Quadratic,\n";
    field(out, curveName(c, k, "fV"), "Name");
    for (size_t i = 0; i < kQuadraticTerms; ++i) field(out, fullPrecision(p.g[i]), quadratic[i]);
    field(out, fullPrecision(r.low.velMps), "Minimum Value of x");
    field(out, fullPrecision(r.high.velMps), "Maximum Value of x", true);
  }
  return out.str();
}

std::string curvesToModelica(const Curves& c, const std::string& source) {
  std::ostringstream out;
  const Box& r = c.range;
  const std::string name = identifier(prefix(c));
  out << "record " << name << " \"Desiccant wheel performance curves (16 terms), fitted by zelbar curves to the "
      << "detailed model of " << (source.empty() ? "a case" : source) << "\"\n"
      << "  extends Modelica.Icons.Record;\n"
      << "  // Each curve: C1 + C2*T + C3*T^2 + C4*X + C5*X^2 + C6*v + C7*v^2 + C8*T*X + C9*T^2*X^2 + C10*T*v\n"
      << "  //   + C11*T^2*v^2 + C12*X*v + C13*X^2*v^2 + C14*ln(T) + C15*ln(X) + C16*ln(v),\n"
      << "  // T the process entering dry bulb (degC), X its humidity ratio (kg/kg dry air), v the process face\n"
      << "  // velocity (m/s).\n";
  if (c.sixteenValidation) {
    out << "  // Validation at " << c.validationPoints.size() << " further points of the detailed model:\n";
    deviationComments(out, c, *c.sixteenValidation, "  //   ");
  }
  if (c.sixteen)
    for (size_t k = 0; k < kQuantities; ++k) {
      out << "  parameter Real " << kRecordNames[k] << "[16] = {";
      for (size_t i = 0; i < kSixteenTerms; ++i) out << (i ? ", " : "") << fullPrecision((*c.sixteen)[k].c[i]);
      out << "}\n    \"" << kRecordDescriptions[k] << "\";\n";
    }
  auto limit = [&](const char* n, double v, const char* unit, const char* what) {
    out << "  parameter Real " << n << "(unit=\"" << unit << "\") = " << fullPrecision(v) << " \"" << what << "\";\n";
  };
  limit("TProEnt_min", r.low.edbC, "degC", "Lowest process entering dry bulb");
  limit("TProEnt_max", r.high.edbC, "degC", "Highest process entering dry bulb");
  limit("X_w_ProEnt_min", r.low.ewKgKg, "1", "Lowest process entering humidity ratio");
  limit("X_w_ProEnt_max", r.high.ewKgKg, "1", "Highest process entering humidity ratio");
  limit("vPro_min", r.low.velMps, "m/s", "Lowest process face velocity");
  limit("vPro_max", r.high.velMps, "m/s", "Highest process face velocity");
  limit("vPro_nominal", c.nominalVelocityMps, "m/s", "Nominal process face velocity");
  limit("TReg_nominal", c.nominalRegenerationC, "degC", "Nominal regeneration temperature");
  out << "end " << name << ";\n";
  return out.str();
}

ordered_json curvesToJson(const Curves& c, const std::string& source) {
  const cases::UnitSystem u = c.base.units;
  ordered_json j;
  j["zelbar_curves"] = 1;
  j["source"] = source;
  j["units"] = {{"inputs", {{"dry_bulb", "C"}, {"humidity_ratio", "kg/kg"}, {"velocity", "m/s"}}},
                {"outputs", ordered_json::object()},
                {"deviations", std::string(cases::unitSystemName(u))}};
  for (size_t k = 0; k < kQuantities; ++k) j["units"]["outputs"][kQuantityKeys[k]] = kQuantityUnits[k];
  j["nominal"] = {{"regeneration_temperature", c.nominalRegenerationC}, {"velocity", c.nominalVelocityMps}};
  const auto low = inletInCaseUnits(c.range.low, u), high = inletInCaseUnits(c.range.high, u);
  j["range"] = {{"dry_bulb", {c.range.low.edbC, c.range.high.edbC}},
                {"humidity_ratio", {c.range.low.ewKgKg, c.range.high.ewKgKg}},
                {"velocity", {c.range.low.velMps, c.range.high.velMps}},
                {"case_units",
                 {{"temperature", {low[0], high[0]}}, {"moisture", {low[1], high[1]}}, {"velocity", {low[2], high[2]}}}}};
  j["design"] = {{"points", c.options.points},
                 {"kind", c.options.design == Design::Grid ? "grid" : "latin_hypercube"},
                 {"seed", c.options.seed},
                 {"validation_seed", c.options.seed + 1}};
  j["forms"] = ordered_json::object();
  j["fit"] = ordered_json::object();
  j["validation"] = ordered_json::object();
  if (c.product) {
    ordered_json form = ordered_json::object();
    for (size_t k = 0; k < kQuantities; ++k)
      form[kQuantityKeys[k]] = {{"f", (*c.product)[k].f}, {"g", (*c.product)[k].g}};
    j["forms"]["user"] = form;
    j["fit"]["user"] = deviationsJson(*c.productFit, u);
    j["validation"]["user"] = deviationsJson(*c.productValidation, u);
  }
  if (c.sixteen) {
    ordered_json form = ordered_json::object();
    for (size_t k = 0; k < kQuantities; ++k) form[kQuantityKeys[k]] = (*c.sixteen)[k].c;
    j["forms"]["sixteen"] = form;
    j["fit"]["sixteen"] = deviationsJson(*c.sixteenFit, u);
    j["validation"]["sixteen"] = deviationsJson(*c.sixteenValidation, u);
  }
  j["fit_points"] = samplesJson(c.fitPoints);
  j["validation_points"] = samplesJson(c.validationPoints);
  j["saturated_left_out"] = c.saturatedLeftOut;
  j["failed_points"] = c.failedPoints;
  j["case"] = cases::caseToJson(c.base);
  return j;
}

}  // namespace zelbar::curves
