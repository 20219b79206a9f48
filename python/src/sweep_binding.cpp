// The sweep's calculations: the rows on the batch runner, each worker with a
// case engine of its own that starts once and is set back to its start-up
// before every row, the interpreter free meanwhile. The calling thread
// waits, reports progress and watches for Ctrl-C.
#include <pybind11/stl.h>

#include <chrono>
#include <functional>
#include <new>
#include <optional>
#include <vector>

#include "binding.h"
#include "case/batch_runner.h"
#include "toolkit/cancel.h"
#include "toolkit/errors.h"

namespace zelbar::python {

namespace {

constexpr std::chrono::milliseconds kWakeInterval{100};  // progress and Ctrl-C checks

struct RowOut {
  std::vector<std::optional<double>> results;  // in the order of flatResults
  std::optional<long> cycles, evaluations;     // none when the row failed
  std::string warnings;
  std::optional<std::string> error;  // "number: description", or the bad cell
  double seconds = 0;                 // in the snapshot's restore and the calculation
};

std::string errorText(int number, const std::string& description) {
  return std::to_string(number) + ": " + description;
}

using Cells = std::vector<std::optional<std::string>>;  // one per key; none keeps the base case's value

// A row on the worker's case engine (set back to its start-up first) that
// stops at `cancel`'s request (error 1008 within a solver cycle).
RowOut runRow(cases::CaseEngine& engine, const cases::Case& base, const std::vector<std::string>& keys,
              const Cells& cells, const CancelFlag* cancel) {
  RowOut out;
  cases::RunResult result;
  cases::Case c = base;
  try {
    for (size_t k = 0; k < keys.size(); ++k)
      if (cells[k]) cases::setCaseKey(c, keys[k], *cells[k]);
    const auto start = std::chrono::steady_clock::now();
    result = cases::runCase(engine, c, {}, cancel);
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  } catch (const cases::CaseError& e) {
    out.error = e.what();
  } catch (const RuntimeError& e) {
    out.error = errorText(e.number(), e.description());
  } catch (const std::bad_alloc&) {
    out.error = errorText(err::kOutOfMemory, errorDescription(err::kOutOfMemory));
  } catch (...) {
    out.error = errorText(err::kInternalError, errorDescription(err::kInternalError));
  }
  if (out.error) result = {};
  for (auto& [name, value] : cases::flatResults(result)) out.results.push_back(value);
  if (result.results) {
    out.cycles = result.cycles;
    out.evaluations = result.evaluations;
  }
  out.warnings = cases::warningsText(result.warnings);
  if (result.error) out.error = errorText(result.error->number, result.error->description);
  return out;
}

// The row's engine started before the row when it is not yet, so that the
// rows' times are their restores and calculations alone; the seconds it
// took. A start-up that fails is tried again by the row, which reports its
// error.
double startEngine(cases::CaseEngine& engine, const CancelFlag* cancel) {
  if (engine.started()) return 0;
  const auto start = std::chrono::steady_clock::now();
  try {
    engine.fresh(cancel);
  } catch (...) {
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The rows on `jobs` workers of the batch runner, the interpreter free
// meanwhile; `progress(done)` is called on this thread (holding the
// interpreter) at each wake-up and at the end. Ctrl-C or an exception of
// `progress` stops the rows being run within a solver cycle and starts no
// other; the exception goes on once the workers have ended. `startSeconds`
// is the time the workers spent starting their engines.
std::vector<RowOut> runRows(const cases::Case& base, const std::vector<std::string>& keys,
                            const std::vector<Cells>& rows, unsigned jobs, const py::object& progress,
                            double& startSeconds) {
  std::vector<RowOut> out(rows.size());
  std::vector<double> starts(rows.size(), 0.0);
  py::gil_scoped_release unlocked;
  cases::BatchRunner runner(jobs);
  runner.run(
      rows.size(),
      [&](size_t i, cases::CaseEngine& engine, const CancelFlag* stop) -> std::optional<RowOut> {
        starts[i] = startEngine(engine, stop);
        return runRow(engine, base, keys, rows[i], stop);
      },
      [&](size_t i, RowOut&& row) { out[i] = std::move(row); },
      {.progress =
           [&](size_t done) {
             py::gil_scoped_acquire locked;
             if (PyErr_CheckSignals() != 0) throw py::error_already_set();
             if (!progress.is_none()) progress(done);
           },
       .progressInterval = kWakeInterval});
  startSeconds = 0;
  for (double t : starts) startSeconds += t;
  return out;
}

// _sweep(base, keys, rows, jobs, progress) -> (result names, rows of
// (results, cycles, evaluations, warnings, error), seconds the rows spent in
// their snapshot restores and calculations, seconds the workers spent
// starting their engines)
py::list resultNames() {
  py::list names;
  for (const auto& [name, value] : cases::flatResults(cases::RunResult{})) names.append(name);
  return names;
}

py::tuple sweep(const cases::Case& base, const std::vector<std::string>& keys, const py::list& table, unsigned jobs,
                const py::object& progress) {
  if (jobs < 1) throw py::value_error("jobs must be at least 1");
  std::vector<Cells> rows;
  rows.reserve(table.size());
  for (const py::handle& row : table) {
    const py::sequence cells = row.cast<py::sequence>();
    if (cells.size() != keys.size()) throw py::value_error("every row must have one cell per key");
    Cells texts;
    for (size_t k = 0; k < keys.size(); ++k) texts.push_back(cellText(cells[k], keys[k]));
    rows.push_back(std::move(texts));
  }
  double startSeconds = 0;
  std::vector<RowOut> out = runRows(base, keys, rows, jobs, progress, startSeconds);

  py::list results;
  double seconds = 0;
  for (RowOut& r : out) {
    seconds += r.seconds;
    py::list values;
    for (const std::optional<double>& v : r.results) values.append(v ? py::object(py::float_(*v)) : py::none());
    results.append(py::make_tuple(values, r.cycles, r.evaluations, r.warnings, r.error));
  }
  return py::make_tuple(resultNames(), results, seconds, startSeconds);
}

}  // namespace

void bindSweep(py::module_& m) {
  m.def("_sweep", &sweep, py::arg("base"), py::arg("keys"), py::arg("rows"), py::arg("jobs"),
        py::arg("progress") = py::none());
  m.def("_result_names", &resultNames);
  m.def("_default_jobs", &cases::defaultBatchJobs);
}

}  // namespace zelbar::python
