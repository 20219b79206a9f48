#include "server/calculations.h"

#include <atomic>
#include <mutex>
#include <new>
#include <stdexcept>

#include "case/profiles.h"
#include "curves/curve_fit.h"
#include "curves/curves.h"
#include "curves/curves_export.h"
#include "fit/fit.h"
#include "io/csv_records.h"
#include "io/document.h"
#include "weather/weather.h"
#include "year/year.h"
#include "engine/engine.h"
#include "toolkit/errors.h"

namespace zelbar::server {

using nlohmann::json;
using nlohmann::ordered_json;

ApiError modelError(const cases::RunError& e) {
  return ApiError(422, code::kModelError, "error " + std::to_string(e.number) + ": " + e.description, {}, e.number);
}

namespace {

// A run-time error raised outside a case's own run (an engine's start-up).
cases::RunError runErrorOf(const std::exception_ptr& fault) {
  try {
    std::rethrow_exception(fault);
  } catch (const RuntimeError& e) {
    return {e.number(), e.description()};
  } catch (const std::bad_alloc&) {
    return {err::kOutOfMemory, errorDescription(err::kOutOfMemory)};
  } catch (...) {
    return {err::kInternalError, errorDescription(err::kInternalError)};
  }
}

// One case run on a worker's engine; a start-up that fails is the run's error.
cases::RunResult runOne(cases::CaseEngine& engine, const cases::Case& c, std::optional<cases::UnitSystem> units,
                        const CancelFlag& cancel, bool profiles = false) {
  try {
    return cases::runCase(engine, c, units, &cancel, profiles);
  } catch (...) {
    cases::RunResult r;
    r.units = units.value_or(c.units);
    r.input = c;
    r.error = runErrorOf(std::current_exception());
    return r;
  }
}

class RunCalculation final : public ApiCalculation {
 public:
  RunCalculation(cases::Case c, std::optional<cases::UnitSystem> units, bool profiles)
      : case_(std::move(c)), units_(units), profiles_(profiles) {}
  size_t items() const override { return 1; }
  void run(size_t, cases::CaseEngine& engine, const CancelFlag& cancel) override {
    result_ = runOne(engine, case_, units_, cancel, profiles_);
  }
  ordered_json answer() override {
    if (result_.error) throw modelError(*result_.error);
    return cases::runResultToJson(result_);
  }

 private:
  cases::Case case_;
  std::optional<cases::UnitSystem> units_;
  bool profiles_;
  cases::RunResult result_;
};

std::string plain(double v) { return json(v).dump(); }

class SpeedCurveCalculation final : public ApiCalculation {
 public:
  SpeedCurveCalculation(cases::Case c, std::vector<double> speeds, std::optional<cases::UnitSystem> units)
      : case_(std::move(c)), speeds_(std::move(speeds)), units_(units), runs_(speeds_.size()) {
    case_.rotor.search = false;
  }
  size_t items() const override { return speeds_.size(); }
  void run(size_t i, cases::CaseEngine& engine, const CancelFlag& cancel) override {
    cases::Case one = case_;
    one.rotor.speed = speeds_[i];
    runs_[i] = runOne(engine, one, units_, cancel);
  }
  ordered_json answer() override {
    std::vector<cases::SpeedPoint> points;
    for (size_t i = 0; i < runs_.size(); ++i) {
      const cases::RunResult& r = runs_[i];
      if (r.error) {
        // A range check that replaced the speed is the request's fault.
        for (const cases::Warning& w : r.warnings)
          if (w.field == "rotor.speed")
            throw ApiError(400, code::kBadValue, "the speed " + plain(speeds_[i]) + " rev/h: " + w.message,
                           "rotor.speed");
        throw modelError({r.error->number, "at " + plain(speeds_[i]) + " rev/h: " + r.error->description});
      }
      for (const cases::Warning& w : r.warnings)
        if (w.field == "rotor.speed")
          throw ApiError(400, code::kBadValue,
                         "the speed " + plain(speeds_[i]) + " rev/h is outside the window's range: " + w.message,
                         "rotor.speed");
      points.push_back({speeds_[i], r.results->process.outletMoisture, r.results->process.outletTemperature});
    }
    return cases::speedCurveToJson(points);
  }

 private:
  cases::Case case_;
  std::vector<double> speeds_;
  std::optional<cases::UnitSystem> units_;
  std::vector<cases::RunResult> runs_;
};

// A JSON value as a sweep cell or a point table's cell gives it: numbers as
// they read back exactly, true/false, a text as it is, a list's members
// separated by ";"; null is an empty cell.
std::string cellText(const json& v, const std::string& where) {
  switch (v.type()) {
    case json::value_t::null: return {};
    case json::value_t::boolean: return v.get<bool>() ? "true" : "false";
    case json::value_t::string: return v.get<std::string>();
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: return v.dump();
    case json::value_t::array: {
      std::string text;
      for (const json& item : v) {
        if (item.is_array() || item.is_object())
          throw ApiError(400, code::kBadValue, where + ": a list holds values, not lists or objects", where);
        text += (text.empty() ? "" : ";") + cellText(item, where);
      }
      return text;
    }
    default: throw ApiError(400, code::kBadValue, where + ": an object is not a value", where);
  }
}

const json& member(const json& body, const char* name) {
  if (!body.is_object()) throw ApiError(400, code::kBadValue, "the body is one JSON object");
  const auto it = body.find(name);
  if (it == body.end()) throw ApiError(400, code::kBadRequest, std::string("\"") + name + "\" is missing", name);
  return *it;
}

class SweepCalculation final : public ApiCalculation {
 public:
  SweepCalculation(std::vector<std::string> keys, std::vector<json> inputs, std::vector<cases::Case> cases)
      : keys_(std::move(keys)), inputs_(std::move(inputs)), cases_(std::move(cases)), runs_(cases_.size()) {}
  size_t items() const override { return cases_.size(); }
  void run(size_t i, cases::CaseEngine& engine, const CancelFlag& cancel) override {
    runs_[i] = runOne(engine, cases_[i], std::nullopt, cancel);
  }
  ordered_json answer() override {
    ordered_json rows = ordered_json::array();
    for (size_t i = 0; i < runs_.size(); ++i) {
      ordered_json row = ordered_json::object();
      row["row"] = i;
      row["inputs"] = inputs_[i];
      const ordered_json run = cases::runResultToJson(runs_[i]);
      for (const auto& [k, v] : run.items()) row[k] = v;
      rows.push_back(std::move(row));
    }
    return {{"columns", keys_}, {"rows", rows}};
  }

 private:
  std::vector<std::string> keys_;
  std::vector<json> inputs_;
  std::vector<cases::Case> cases_;
  std::vector<cases::RunResult> runs_;
};

class FitCalculation final : public ApiCalculation {
 public:
  FitCalculation(cases::Case base, std::vector<fit::Point> points, std::vector<fit::Parameter> params,
                 fit::Options options)
      : base_(std::move(base)), points_(std::move(points)), params_(std::move(params)), options_(std::move(options)) {}
  size_t items() const override { return 1; }
  void run(size_t, cases::CaseEngine&, const CancelFlag& cancel) override {
    fit::Options o = options_;
    o.cancel = &cancel;
    o.progress = [this](int iteration, double cost) {
      iteration_ = iteration;
      std::lock_guard lock(m_);
      sumOfSquares_ = 2 * cost;
    };
    try {
      report_ = fit::fitCase(base_, points_, params_, o);
    } catch (const fit::FitInputError& e) {
      fault_ = ApiError(400, code::kBadRequest, e.what());
    } catch (const fit::FitFailed& e) {
      fault_ = ApiError(422, code::kModelError, std::string("the fit could not be made: ") + e.what());
    } catch (...) {
      const cases::RunError e = runErrorOf(std::current_exception());
      fault_ = modelError(e);
    }
  }
  ordered_json answer() override {
    if (fault_) throw *fault_;
    return {{"report", fit::reportToJson(report_)}, {"calibrated", cases::caseToJson(fit::calibratedCase(base_, report_))}};
  }
  ordered_json progress() const override {
    std::lock_guard lock(m_);
    return {{"iteration", iteration_.load()}, {"sum_of_squares", sumOfSquares_}};
  }

 private:
  cases::Case base_;
  std::vector<fit::Point> points_;
  std::vector<fit::Parameter> params_;
  fit::Options options_;
  fit::FitReport report_;
  std::optional<ApiError> fault_;
  std::atomic<int> iteration_{0};
  mutable std::mutex m_;
  double sumOfSquares_ = 0;
};

class CurvesCalculation final : public ApiCalculation {
 public:
  CurvesCalculation(cases::Case c, curves::Options options) : case_(std::move(c)), options_(std::move(options)) {}
  size_t items() const override { return 1; }
  void run(size_t, cases::CaseEngine&, const CancelFlag& cancel) override {
    curves::Options o = options_;
    // Between batches of points: the progress, and the place to stop.
    o.progress = [this, &cancel](size_t done, size_t total) {
      done_ = done;
      total_ = total;
      raiseIfCancelled(&cancel);
    };
    try {
      result_ = curves::makeCurves(case_, o);
    } catch (const curves::CurvesInputError& e) {
      fault_ = ApiError(400, code::kBadValue, e.what(), e.option);
    } catch (const curves::CurveFitFailed& e) {
      fault_ = ApiError(422, code::kModelError, e.what());
    } catch (...) {
      fault_ = modelError(runErrorOf(std::current_exception()));
    }
  }
  ordered_json answer() override {
    if (fault_) throw *fault_;
    return curves::curvesToJson(result_, "request");
  }
  ordered_json progress() const override { return {{"points_done", done_.load()}, {"points", total_.load()}}; }

 private:
  cases::Case case_;
  curves::Options options_;
  curves::Curves result_;
  std::optional<ApiError> fault_;
  std::atomic<size_t> done_{0}, total_{0};
};

class YearCalculation final : public ApiCalculation {
 public:
  YearCalculation(year::YearCase y, weather::Weather w, std::optional<cases::UnitSystem> units)
      : case_(std::move(y)), weather_(std::move(w)), units_(units) {}
  size_t items() const override { return 1; }
  void run(size_t, cases::CaseEngine&, const CancelFlag& cancel) override {
    year::YearOptions o;
    o.units = units_;
    o.jobs = 1;  // on the pool's worker that runs it
    o.cancel = &cancel;
    o.progress = [this](size_t done, size_t total) {
      done_ = done;
      total_ = total;
    };
    try {
      result_ = year::runYear(case_, weather_, o);
    } catch (const year::YearError& e) {
      fault_ = ApiError(400, code::kBadValue, e.what());
    } catch (...) {
      fault_ = modelError(runErrorOf(std::current_exception()));
    }
  }
  ordered_json answer() override {
    if (fault_) throw *fault_;
    return {{"summary", io::parseOrderedDocument(year::summaryJson(result_.summary), "summary")},
            {"hourly_csv", year::hourlyCsv(result_, case_.year.control)}};
  }
  ordered_json progress() const override { return {{"hours_done", done_.load()}, {"hours", total_.load()}}; }

 private:
  year::YearCase case_;
  weather::Weather weather_;
  std::optional<cases::UnitSystem> units_;
  year::Year result_;
  std::optional<ApiError> fault_;
  std::atomic<size_t> done_{0}, total_{0};
};

// Rows of objects keyed by dotted case keys, as a table: the keys in the
// order they first appear, then each row's cells.
struct KeyedRows {
  std::vector<std::string> keys;
  std::vector<std::vector<std::string>> cells;
};

// A table given as CSV text: its header names the keys, each further record
// a row, a cell as `zelbar sweep --base` takes it.
KeyedRows csvRows(const std::string& text, const char* name) {
  std::vector<io::CsvRecord> records;
  try {
    records = io::parseCsvRecords(text, name);
  } catch (const io::CsvError& e) {
    throw ApiError(400, code::kBadValue, e.what(), name);
  }
  if (records.empty()) throw ApiError(400, code::kBadValue, std::string(name) + ": no header line", name);
  KeyedRows out;
  out.keys = records.front().fields;
  for (size_t k = 1; k < records.size(); ++k) {
    std::vector<std::string>& cells = records[k].fields;
    if (cells.size() > out.keys.size())
      throw ApiError(400, code::kBadValue,
                     std::string(name) + ":" + std::to_string(records[k].line) + ": " + std::to_string(cells.size()) +
                         " fields, but the header names " + std::to_string(out.keys.size()) + " columns",
                     name);
    cells.resize(out.keys.size());
    out.cells.push_back(std::move(cells));
  }
  return out;
}

KeyedRows keyedRows(const json& rows, const char* name) {
  if (rows.is_string()) return csvRows(rows.get<std::string>(), name);
  if (!rows.is_array())
    throw ApiError(400, code::kBadValue, std::string("\"") + name + "\" is a list of objects or CSV text", name);
  KeyedRows out;
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string at = std::string(name) + "[" + std::to_string(i) + "]";
    if (!rows[i].is_object()) throw ApiError(400, code::kBadValue, at + " is not an object", at);
    for (const auto& [key, value] : rows[i].items())
      if (std::find(out.keys.begin(), out.keys.end(), key) == out.keys.end()) out.keys.push_back(key);
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    std::vector<std::string> cells(out.keys.size());
    for (size_t k = 0; k < out.keys.size(); ++k)
      if (const auto it = rows[i].find(out.keys[k]); it != rows[i].end())
        cells[k] = cellText(*it, std::string(name) + "[" + std::to_string(i) + "]." + out.keys[k]);
    out.cells.push_back(std::move(cells));
  }
  return out;
}

}  // namespace

std::shared_ptr<ApiCalculation> runCalculation(const cases::Case& c, std::optional<cases::UnitSystem> units,
                                               bool profiles) {
  return std::make_shared<RunCalculation>(c, units, profiles);
}

std::shared_ptr<ApiCalculation> speedCurveCalculation(const cases::Case& c, double from, double to, double step,
                                                      std::optional<cases::UnitSystem> units) {
  std::vector<double> speeds;
  try {
    speeds = cases::speedCurveSpeeds(from, to, step);
  } catch (const std::invalid_argument& e) {
    throw ApiError(400, code::kBadValue, e.what(), "speeds");
  }
  return std::make_shared<SpeedCurveCalculation>(c, std::move(speeds), units);
}

std::shared_ptr<ApiCalculation> sweepCalculation(const json& body) {
  const cases::Case base = readCaseMember(member(body, "base"), "base");
  const KeyedRows rows = keyedRows(member(body, "rows"), "rows");
  const auto& known = cases::caseKeys();
  for (const std::string& key : rows.keys) {
    if (key == "zelbar_case" || key == "units")
      throw ApiError(400, code::kBadValue, "\"" + key + "\" cannot vary: the base case decides it", key);
    if (std::find(known.begin(), known.end(), key) == known.end())
      throw ApiError(400, code::kUnknownKey, "\"" + key + "\" is not a case key", key);
  }
  std::vector<cases::Case> cs;
  std::vector<json> inputs;
  for (size_t i = 0; i < rows.cells.size(); ++i) {
    cases::Case c = base;
    for (size_t k = 0; k < rows.keys.size(); ++k) {
      if (rows.cells[i][k].empty()) continue;
      try {
        cases::setCaseKey(c, rows.keys[k], rows.cells[i][k]);
      } catch (const cases::CaseError& e) {
        throw ApiError(400, code::kBadValue, "rows[" + std::to_string(i) + "]: " + e.what(), rows.keys[k]);
      }
    }
    cs.push_back(std::move(c));
    const json& given = member(body, "rows");
    if (given.is_array()) {
      inputs.push_back(given[i]);
    } else {
      json cells = json::object();
      for (size_t k = 0; k < rows.keys.size(); ++k) cells[rows.keys[k]] = rows.cells[i][k];
      inputs.push_back(std::move(cells));
    }
  }
  return std::make_shared<SweepCalculation>(rows.keys, std::move(inputs), std::move(cs));
}

std::shared_ptr<ApiCalculation> fitCalculation(const json& body, double maxSeconds) {
  const cases::Case base = readCaseMember(member(body, "base"), "base");
  const KeyedRows rows = keyedRows(member(body, "points"), "points");
  const json& paramList = member(body, "params");
  if (!paramList.is_array()) throw ApiError(400, code::kBadValue, "\"params\" is a list of texts", "params");
  std::vector<std::string> entries;
  for (const json& p : paramList) {
    if (!p.is_string()) throw ApiError(400, code::kBadValue, "\"params\" is a list of texts", "params");
    entries.push_back(p.get<std::string>());
  }
  fit::Options options;
  options.jobs = 1;  // the fit's own engine, on the pool's worker that runs it
  options.maxSeconds = maxSeconds;
  auto number = [&](const char* name, auto& into, double low, double high) {
    const auto it = body.find(name);
    if (it == body.end()) return;
    if (!it->is_number() || !(it->get<double>() >= low && it->get<double>() <= high))
      throw ApiError(400, code::kBadValue,
                     std::string("\"") + name + "\" must be a number from " + plain(low) + " to " + plain(high), name);
    into = static_cast<std::remove_reference_t<decltype(into)>>(it->get<double>());
  };
  number("max_iterations", options.maxIterations, 1, 1000);
  number("max_seconds", options.maxSeconds, 1, maxSeconds);
  fit::Table table;
  table.header = rows.keys;
  for (size_t i = 0; i < rows.cells.size(); ++i) table.rows.push_back({i + 1, rows.cells[i]});
  std::vector<fit::Parameter> params;
  std::vector<fit::Point> points;
  try {
    params = fit::parseParameters(entries, base);
    points = fit::readPoints(base, table, "points");
  } catch (const fit::FitInputError& e) {
    throw ApiError(400, code::kBadValue, e.what());
  } catch (const cases::CaseError& e) {
    throw caseError(e);
  }
  return std::make_shared<FitCalculation>(base, std::move(points), std::move(params), std::move(options));
}

}  // namespace zelbar::server

namespace zelbar::server {

std::shared_ptr<ApiCalculation> curvesCalculation(const json& body) {
  const cases::Case c = readCaseMember(member(body, "case"), "case");
  curves::Options o;
  o.jobs = 1;  // on the pool's worker that runs it
  for (const char* name : {"temperature", "moisture", "velocity"}) {
    const auto it = body.find(name);
    if (it == body.end()) continue;
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
      throw ApiError(400, code::kBadValue, std::string("\"") + name + "\" is [min, max] in the case's units", name);
    const curves::Range r{(*it)[0].get<double>(), (*it)[1].get<double>()};
    (std::string(name) == "temperature" ? o.temperature : std::string(name) == "moisture" ? o.moisture : o.velocity) = r;
  }
  auto text = [&](const char* name, std::initializer_list<const char*> allowed) -> std::string {
    const auto it = body.find(name);
    if (it == body.end()) return {};
    for (const char* a : allowed)
      if (it->is_string() && it->get<std::string>() == a) return a;
    std::string list;
    for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
    throw ApiError(400, code::kBadValue, std::string("\"") + name + "\" is one of " + list, name);
  };
  const std::string form = text("form", {"user", "sixteen", "both"});
  o.form = form == "user" ? curves::Form::User : form == "sixteen" ? curves::Form::Sixteen : curves::Form::Both;
  o.design = text("design", {"lhs", "grid"}) == "grid" ? curves::Design::Grid : curves::Design::LatinHypercube;
  if (const auto it = body.find("points"); it != body.end()) {
    if (!it->is_number_integer() || it->get<long long>() < 1 || it->get<long long>() > curves::kMaxPoints)
      throw ApiError(400, code::kBadValue,
                     "\"points\" is a whole number from 1 to " + std::to_string(curves::kMaxPoints), "points");
    o.points = it->get<int>();
  }
  if (const auto it = body.find("seed"); it != body.end()) {
    if (!it->is_number_unsigned()) throw ApiError(400, code::kBadValue, "\"seed\" is a whole number from 0", "seed");
    o.seed = it->get<std::uint64_t>();
  }
  if (const auto it = body.find("fixed_reactivation_velocity"); it != body.end()) {
    if (!it->is_boolean()) throw ApiError(400, code::kBadValue, "\"fixed_reactivation_velocity\" is true or false",
                                          "fixed_reactivation_velocity");
    o.fixedReactivationVelocity = it->get<bool>();
  }
  return std::make_shared<CurvesCalculation>(c, std::move(o));
}

}  // namespace zelbar::server

namespace zelbar::server {

std::shared_ptr<ApiCalculation> yearCalculation(const std::string& caseText, const std::string& weatherText,
                                                const std::string& weatherName, std::optional<cases::UnitSystem> units) {
  year::YearCase y;
  weather::Weather w;
  try {
    y = year::parseYearCase(caseText, "case");
    w = weather::parseWeather(weatherText, weatherName.empty() ? "weather" : weatherName);
    year::checkYearCase(y);
  } catch (const cases::CaseError& e) {
    throw caseError(e);
  } catch (const weather::WeatherError& e) {
    throw ApiError(400, code::kBadValue, e.what(), "weather");
  } catch (const year::YearError& e) {
    throw ApiError(400, code::kBadValue, e.what());
  }
  return std::make_shared<YearCalculation>(std::move(y), std::move(w), units);
}

}  // namespace zelbar::server
