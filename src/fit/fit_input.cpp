// The inputs of a fit: the points table and the list of parameters.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "fit/fit.h"

namespace zelbar::fit {

namespace {

std::string plainNumber(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

std::string outputList() {
  std::string out;
  for (size_t k = 0; k < kOutputs; ++k)
    out += (k == 0 ? "" : k + 1 == kOutputs ? " or " : ", ") + std::string(kMeasuredPrefix) + kOutputNames[k];
  return out;
}

// What a column of the points table holds.
struct Column {
  enum Kind { Key, Measured, Weight } kind;
  std::string key;    // Key: the case key
  size_t output = 0;  // Measured: its index
};

Column column(const std::string& name, const std::string& at) {
  if (name == kWeightColumn) return {Column::Weight, {}, 0};
  if (name.starts_with(kMeasuredPrefix)) {
    const std::string output = name.substr(std::string_view(kMeasuredPrefix).size());
    for (size_t k = 0; k < kOutputs; ++k)
      if (output == kOutputNames[k]) return {Column::Measured, {}, k};
    throw FitInputError(at + "column \"" + name + "\" is not a measured output; these are " + outputList());
  }
  if (name == "zelbar_case" || name == "units")
    throw FitInputError(at + "column \"" + name + "\" cannot vary: the base case decides it");
  const auto& keys = cases::caseKeys();
  if (std::find(keys.begin(), keys.end(), name) == keys.end())
    throw FitInputError(at + "column \"" + name + "\" is not a case key, a measured output (" + outputList() +
                        ") or \"" + kWeightColumn + "\"");
  return {Column::Key, name, 0};
}

const char* kSearchRefused =
    "the speed search is on (rotor.search true): a fit needs each point's speed fixed, so set rotor.search to false "
    "and give the speed (rotor.speed)";

}  // namespace

std::vector<Point> readPoints(const cases::Case& base, const Table& table, const std::string& source) {
  const std::string file = source.empty() ? "points" : source;
  if (base.rotor.search) throw FitInputError("base case: " + std::string(kSearchRefused));
  if (table.header.empty()) throw FitInputError(file + ": no header line");
  std::vector<Column> columns;
  bool measures = false;
  for (size_t i = 0; i < table.header.size(); ++i) {
    const std::string& name = table.header[i];
    for (size_t j = 0; j < i; ++j)
      if (table.header[j] == name) throw FitInputError(file + ":1: column \"" + name + "\" is given twice");
    columns.push_back(column(name, file + ":1: "));
    measures = measures || columns.back().kind == Column::Measured;
  }
  if (!measures) throw FitInputError(file + ":1: no measured column (" + outputList() + ")");
  std::vector<Point> points;
  for (const TableRow& row : table.rows) {
    const std::string at = file + ":" + std::to_string(row.line) + ": ";
    if (row.cells.size() > columns.size())
      throw FitInputError(at + std::to_string(row.cells.size()) + " fields, but the header names " +
                          std::to_string(columns.size()) + " columns");
    Point p;
    p.line = row.line;
    p.input = base;
    for (size_t i = 0; i < row.cells.size(); ++i) {
      const std::string& cell = row.cells[i];
      if (cell.empty()) continue;
      const Column& c = columns[i];
      if (c.kind == Column::Key) {
        try {
          cases::setCaseKey(p.input, c.key, cell);
        } catch (const cases::CaseError& e) {
          throw FitInputError(at + e.what());
        }
        p.keys.emplace_back(c.key, cell);
        continue;
      }
      const std::optional<double> v = cases::tableNumber(cell);
      if (!v || (c.kind == Column::Weight && !(*v >= 0 && *v <= kMaxWeight)))
        throw FitInputError(at + "\"" + table.header[i] + "\" must be a number" +
                            (c.kind == Column::Weight ? " from 0 to " + plainNumber(kMaxWeight) : std::string()) +
                            ", not \"" + cell + "\"");
      if (c.kind == Column::Weight)
        p.weight = *v;
      else
        p.measured[c.output] = *v;
    }
    if (p.input.rotor.search) throw FitInputError(at + kSearchRefused);
    if (std::none_of(p.measured.begin(), p.measured.end(), [](const auto& m) { return m.has_value(); }))
      throw FitInputError(at + "no measured value in this row");
    points.push_back(std::move(p));
  }
  if (points.empty()) throw FitInputError(file + ": no points (the table has a header only)");
  return points;
}

namespace {

// The fittable numbers of model.parameters with their default ranges: a
// fraction given in % lies within [low, high]; the others range from a
// tenth to ten times their start.
struct ParameterInfo {
  const char* name;
  double cases::ModelParameters::*member;
  std::optional<std::pair<double, double>> range;
};

const std::vector<ParameterInfo>& parameterTable() {
  using R = std::pair<double, double>;
  using M = cases::ModelParameters;
  static const std::vector<ParameterInfo> table = {
      {"rate_constant", &M::rateConstant, {}},
      {"matrix_density", &M::matrixDensity, {}},
      {"max_loading_pct", &M::maxLoadingPct, R{1, 100}},
      {"langmuir_separation_pct", &M::langmuirSeparationPct, {}},
      {"freundlich_n_pct", &M::freundlichNPct, R{1, 100}},
      {"isotherm_shape", &M::isothermShape, {}},
      {"adsorption_heat_factor", &M::adsorptionHeatFactor, {}},
      {"desiccant_fraction_pct", &M::desiccantFractionPct, R{1, 100}},
      {"segmented_adjustment_pct", &M::segmentedAdjustmentPct, {}},
      {"purge_rate_pct", &M::purgeRatePct, {}},
      {"purge_min_rh_pct", &M::purgeMinRhPct, R{0, 100}},
      {"performance_factor_pct", &M::performanceFactorPct, {}},
  };
  return table;
}

constexpr double kDefaultRangeFactor = 10;

const ParameterInfo* findParameter(std::string_view name) {
  for (const ParameterInfo& p : parameterTable())
    if (name == p.name) return &p;
  return nullptr;
}

}  // namespace

double& parameterValue(cases::Case& c, std::string_view name) {
  const ParameterInfo* p = findParameter(name);
  if (!p) throw std::invalid_argument("not a fittable parameter: " + std::string(name));
  return c.model.parameters.*(p->member);
}

const std::vector<std::string>& fittableParameters() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const ParameterInfo& p : parameterTable()) n.emplace_back(p.name);
    return n;
  }();
  return names;
}

std::vector<Parameter> parseParameters(const std::vector<std::string>& entries, const cases::Case& base) {
  std::vector<Parameter> out;
  auto list = [] {
    std::string s;
    for (const std::string& n : fittableParameters()) s += (s.empty() ? "" : ", ") + n;
    return s;
  };
  for (const std::string& entry : entries) {
    const size_t eq = entry.find('=');
    std::string name = entry.substr(0, eq);
    if (name.starts_with(kParameterPrefix)) name.erase(0, std::string_view(kParameterPrefix).size());
    const ParameterInfo* info = findParameter(name);
    if (!info)
      throw FitInputError("--params: \"" + name + "\" is not a model parameter that can be fitted; these are " +
                          list());
    for (const Parameter& seen : out)
      if (seen.name == name) throw FitInputError("--params: \"" + name + "\" is given twice");
    Parameter p;
    p.name = name;
    p.start = base.model.parameters.*(info->member);
    if (eq != std::string::npos) {
      const std::string bounds = entry.substr(eq + 1);
      const size_t colon = bounds.find(':');
      const auto low = cases::tableNumber(bounds.substr(0, colon));
      const auto high = colon == std::string::npos ? std::nullopt : cases::tableNumber(bounds.substr(colon + 1));
      if (!low || !high || !(*low < *high))
        throw FitInputError("--params: \"" + entry + "\": the bounds must be LOW:HIGH, two numbers with LOW < HIGH");
      p.low = *low;
      p.high = *high;
    } else if (info->range) {
      p.low = info->range->first;
      p.high = info->range->second;
    } else if (p.start > 0) {
      p.low = p.start / kDefaultRangeFactor;
      p.high = p.start * kDefaultRangeFactor;
    } else {
      throw FitInputError("--params: \"" + name + "\" starts at " + std::to_string(p.start) +
                          " and so has no default range; give it as " + name + "=LOW:HIGH");
    }
    if (p.high - p.low > kMaxBoundsSpan * std::max(std::abs(p.start), 1.0))
      throw FitInputError("--params: \"" + entry + "\": the bounds span more than " + plainNumber(kMaxBoundsSpan) +
                          " times the base's value " + plainNumber(p.start) +
                          "; the solver's steps would be no small changes");
    if (p.start < p.low || p.start > p.high)
      throw FitInputError("--params: \"" + name + "\": the base's value " + std::to_string(p.start) +
                          " lies outside its bounds " + std::to_string(p.low) + ":" + std::to_string(p.high));
    out.push_back(p);
  }
  if (out.empty()) throw FitInputError("--params: no parameter to fit");
  return out;
}

}  // namespace zelbar::fit
