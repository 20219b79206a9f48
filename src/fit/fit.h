#pragma once
// Calibration: fitting model parameters of a case to measured points.
//
// Each point is the base case with a few keys changed (its inlet states,
// say) and the outlet values measured there. The fit moves the chosen
// `model.parameters` within their bounds until the model's outlets come
// closest to the measured ones in the least-squares sense, and tells how
// well the points determine each parameter.
//
// Residuals: a temperature residual counts in kelvin and a moisture residual
// in g/kg, whatever the case's units (1 K = 1.8 °F, 1 g/kg = 7 gr/lb), each
// times the square root of the point's weight.
#include <array>
#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "case/case.h"

namespace zelbar::fit {

// The outputs that can be measured, in the order of kOutputNames.
inline constexpr size_t kOutputs = 4;
inline constexpr std::array<const char*, kOutputs> kOutputNames = {
    "process.outlet_temperature", "process.outlet_moisture", "reactivation.outlet_temperature",
    "reactivation.outlet_moisture"};
inline constexpr const char* kMeasuredPrefix = "measured.";
inline constexpr const char* kWeightColumn = "weight";
// The largest weight of a point: a million times another's is as far as
// weights mean anything; beyond, the sum of squares loses every other point
// (and at 1e308 is infinite).
inline constexpr double kMaxWeight = 1e6;
// The widest bounds of a parameter, as a multiple of its start (or of 1 for a
// start below 1): beyond, the derivative's step, a share of the bounds'
// width, is no longer a small change (1e-300:1e300 gave steps of 1e297).
inline constexpr double kMaxBoundsSpan = 1e6;
inline constexpr const char* kParameterPrefix = "model.parameters.";

using Outputs = std::array<std::optional<double>, kOutputs>;
// The outlet temperatures; the others are moistures.
inline constexpr bool isTemperatureOutput(size_t k) { return k == 0 || k == 2; }

// Input that cannot be used: a points table, a parameter list or a base case
// (exit status 2 on the command line). `what()` names the file, line and
// column or the parameter at fault.
struct FitInputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A fit that could not be made: too few points left, the solver failing.
struct FitFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A points table as read from a CSV file: the header, then one record a
// point with the line it starts on.
struct TableRow {
  size_t line = 0;
  std::vector<std::string> cells;
};
struct Table {
  std::vector<std::string> header;
  std::vector<TableRow> rows;
};

struct Point {
  size_t line = 0;
  cases::Case input;                                      // the base with the row's keys set
  std::vector<std::pair<std::string, std::string>> keys;  // the row's case keys and their texts
  Outputs measured;                                       // in the base's units; none where the cell is empty
  double weight = 1;
};

// The points of a table: columns are dotted case keys (in the base's units),
// `measured.` followed by an output name, and `weight` (0 or more; 1 when
// the column or its cell is empty). A row must measure at least one output.
// A speed search (the base's or a row's `rotor.search` true) is refused: the
// outputs would jump between speeds as the parameters move.
std::vector<Point> readPoints(const cases::Case& base, const Table& table, const std::string& source);

struct Parameter {
  std::string name;  // under model.parameters, e.g. "rate_constant"
  double low = 0, high = 0;
  double start = 0;  // the base's value
};

// The names that can be fitted: the numbers under model.parameters.
const std::vector<std::string>& fittableParameters();
// A fittable parameter of a case by name; std::invalid_argument for another name.
double& parameterValue(cases::Case& c, std::string_view name);

// "NAME" or "NAME=LOW:HIGH", one an entry (a leading "model.parameters." is
// allowed). Without bounds a parameter takes its default range: the share
// parameters in % of 0 to 100 where they are fractions, the others a tenth
// to ten times the base's value. The base's value must lie within.
std::vector<Parameter> parseParameters(const std::vector<std::string>& entries, const cases::Case& base);

struct Options {
  unsigned jobs = 0;           // engines side by side; 0: the number of cores
  int maxIterations = 30;      // of the trust-region solver
  double maxSeconds = 600;     // of the solver's work in all
  double relativeStep = 1e-2;  // central-difference step, relative to the value
  double floorStep = 1e-3;     // the step's floor, as a share of the bounds' width
  // Called after each iteration of the solver (iteration, cost).
  std::function<void(int, double)> progress;
  bool solverLog = false;  // the solver library's own log lines on standard error
};

struct OutputStats {
  size_t count = 0;    // points measuring the output
  double rms = 0;      // model minus measured, in the base's units
  double largest = 0;  // of the magnitudes
};

struct PointReport {
  size_t line = 0;
  std::vector<std::pair<std::string, std::string>> keys;
  double weight = 1;
  Outputs measured, before, after;   // the model's values at the start and at the fit
  std::optional<std::string> error;  // the calculation's failure; the point was left out
};

// A correlation of two fitted parameters at or beyond this magnitude marks
// them as trading off against each other.
inline constexpr double kTradeOffCorrelation = 0.95;

struct FitReport {
  cases::UnitSystem units = cases::UnitSystem::IP;
  std::vector<Parameter> parameters;
  std::vector<double> values;                         // fitted (the start where not identifiable)
  std::vector<double> steps;                          // central-difference steps at the start
  std::vector<std::optional<double>> standardErrors;  // none where not identifiable
  std::vector<std::string> notIdentifiable;
  std::vector<std::vector<std::optional<double>>> correlation;
  // Pairs of fitted parameters whose correlation reaches kTradeOffCorrelation
  // in magnitude: the points cannot tell them apart (indices into
  // `parameters`, the first below the second).
  struct Correlated {
    size_t first = 0, second = 0;
    double correlation = 0;
  };
  std::vector<Correlated> correlated;
  // Of the normal matrix of the fitted parameters' Jacobian columns scaled to
  // unit length; none for fewer than two or a singular matrix.
  std::optional<double> conditionNumber;
  std::array<OutputStats, kOutputs> before, after;
  std::vector<PointReport> points;
  size_t residuals = 0;      // measured values used
  double residualSigma = 0;  // RMS of the scaled residuals for the degrees of freedom
  bool converged = false;
  std::string termination;  // why the solver stopped
  int iterations = 0;
  double seconds = 0;
  long evaluations = 0;  // case calculations
};

// Fits the parameters to the points. A point whose calculation fails at the
// start is reported and left out. Fewer measured values than parameters
// plus one raise FitInputError when the points give no more, FitFailed when
// failed points left no more.
FitReport fitCase(const cases::Case& base, const std::vector<Point>& points, const std::vector<Parameter>& parameters,
                  const Options& options = {});

// The base with the fitted parameter values.
cases::Case calibratedCase(const cases::Case& base, const FitReport& report);

// `units`, `parameters`, `standard_errors`, `not_identifiable`, `at_bound`,
// `correlation`, `bounds`, `start`, `steps`, `rms_before`, `rms_after`,
// `largest_before`, `largest_after`, `residual_scale`, `solver`, `points`.
nlohmann::ordered_json reportToJson(const FitReport& report);

// The report as tables for a terminal.
void printReport(std::ostream& os, const FitReport& report);

}  // namespace zelbar::fit
