#pragma once
// The calculations the API runs: one case, a speed curve, a sweep of a base
// case, a fit. Each reads its request (an ApiError for what cannot be used),
// runs its items on the pool's engines and gives its answer as JSON (an
// ApiError for a failed calculation).
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "case/case.h"
#include "server/calculation_pool.h"
#include "server/request_body.h"

namespace zelbar::server {

// A calculation whose answer is JSON; `progress` tells how far it is.
class ApiCalculation : public Calculation {
 public:
  // The answer once every item ran. A cancelled or timed-out batch is not
  // asked: the caller answers for it.
  virtual nlohmann::ordered_json answer() = 0;
  // Anything beyond the items done (a fit's iterations), or null.
  virtual nlohmann::ordered_json progress() const { return nullptr; }
};

// The ApiError of a run-time error of the model: 422 with its number.
ApiError modelError(const cases::RunError& e);

// POST /api/run: the case document is the body; `units` and `profiles`
// from the query. The answer is `zelbar run --format json`'s object for the
// case, less the file name.
std::shared_ptr<ApiCalculation> runCalculation(const cases::Case& c, std::optional<cases::UnitSystem> units,
                                               bool profiles);

// POST /api/speed-curve: the case at each speed from `from` to `to` by
// `step` (rev/h), the speed search off. The answer is the list of
// `zelbar speed-curve --format json`.
std::shared_ptr<ApiCalculation> speedCurveCalculation(const cases::Case& c, double from, double to, double step,
                                                      std::optional<cases::UnitSystem> units);

// POST /api/sweep: {"base": CASE, "rows": [{"dotted.key": value, ...}, ...]}
// or "rows" as CSV text whose header names the keys (a cell as
// `zelbar sweep --base` takes it); the fit's "points" the same. The answer: {"columns": the keys,
// "rows": [{"inputs": {...}, "result": run object or null, "error"}]}.
std::shared_ptr<ApiCalculation> sweepCalculation(const nlohmann::json& body);

// POST /api/fit: {"base": CASE, "points": [{"dotted.key" or
// "measured.OUTPUT" or "weight": value}, ...] or CSV text, "params":
// ["NAME" or "NAME=LOW:HIGH", ...], "max_iterations", "max_seconds"}. The
// answer: {"report": `zelbar fit --report`'s document, "calibrated": the
// base with the fitted values}. Its one item runs the whole fit.
std::shared_ptr<ApiCalculation> fitCalculation(const nlohmann::json& body, double maxSeconds);

// POST /api/curves: {"case": CASE, "temperature", "moisture", "velocity":
// [min, max] in the case's units, "points", "form": "user"|"sixteen"|"both",
// "design": "lhs"|"grid", "seed", "fixed_reactivation_velocity"}. The
// answer is `zelbar curves --format json`'s document. Its one item makes the
// curves.
std::shared_ptr<ApiCalculation> curvesCalculation(const nlohmann::json& body);

// POST /api/year (multipart/form-data): "case", a year's case document (a
// case with its `year` section), and "weather", the weather file's text;
// `units` from the query. The answer: {"summary": `zelbar year
// --summary`'s document, "hourly_csv": its hourly table}. Its one item runs
// the year.
std::shared_ptr<ApiCalculation> yearCalculation(const std::string& caseText, const std::string& weatherText,
                                                const std::string& weatherName, std::optional<cases::UnitSystem> units);

}  // namespace zelbar::server
