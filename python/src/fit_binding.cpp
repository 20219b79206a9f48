// zelbar.fit's calculation: the points table read and the parameters fitted
// as `zelbar fit` does, the interpreter free while the fit runs.
#include <pybind11/stl.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "binding.h"
#include "fit/fit.h"

namespace zelbar::python {

namespace {

// The points of a table: `header` its columns, `rows` one sequence of cells
// a point, read as the command line reads the cells of a CSV file (None and
// NaN are an empty cell). Rows are numbered as the lines of the table
// written as CSV: the header line 1, the first row 2.
fit::Table pointsTable(const std::vector<std::string>& header, const py::list& rows) {
  constexpr size_t kFirstRowLine = 2;
  fit::Table table;
  table.header = header;
  size_t line = kFirstRowLine;
  for (const py::handle& row : rows) {
    const py::sequence cells = row.cast<py::sequence>();
    if (cells.size() != header.size()) throw py::value_error("every row must have one cell per column");
    fit::TableRow texts{line++, {}};
    for (size_t k = 0; k < header.size(); ++k) texts.cells.push_back(cellText(cells[k], header[k]).value_or(""));
    table.rows.push_back(std::move(texts));
  }
  return table;
}

// _fit(base, header, rows, source, params, jobs, max_iterations,
// max_seconds) -> (report as `zelbar fit --report` writes it, the report's
// tables as the terminal shows them, the calibrated case). Unusable input
// raises FitInputError (a ValueError), a fit that cannot be made FitError.
py::tuple fitPoints(const cases::Case& base, const std::vector<std::string>& header,
                    const py::list& rows, const std::string& source,
                    const std::vector<std::string>& params, unsigned jobs, int maxIterations, double maxSeconds) {
  if (maxIterations < 1) throw py::value_error("max_iterations must be at least 1");
  if (!(maxSeconds > 0)) throw py::value_error("max_seconds must be more than 0");
  fit::Options options;
  options.jobs = jobs;
  options.maxIterations = maxIterations;
  options.maxSeconds = maxSeconds;
  const fit::Table table = pointsTable(header, rows);
  fit::FitReport report;
  try {
    const std::vector<fit::Parameter> parameters = fit::parseParameters(params, base);
    const std::vector<fit::Point> points = fit::readPoints(base, table, source);
    py::gil_scoped_release unlocked;
    report = fit::fitCase(base, points, parameters, options);
  } catch (const fit::FitInputError& e) {
    raise("FitInputError", py::make_tuple(e.what()));
  } catch (const fit::FitFailed& e) {
    raise("FitError", py::make_tuple(e.what()));
  }
  std::ostringstream text;
  fit::printReport(text, report);
  return py::make_tuple(toPython(fit::reportToJson(report)), text.str(), fit::calibratedCase(base, report));
}

}  // namespace

void bindFit(py::module_& m) {
  m.def("_fit", &fitPoints, py::arg("base"), py::arg("header"), py::arg("rows"), py::arg("source"),
        py::arg("params"), py::arg("jobs") = 0u, py::arg("max_iterations") = fit::Options{}.maxIterations,
        py::arg("max_seconds") = fit::Options{}.maxSeconds);
  m.attr("FITTABLE_PARAMETERS") = py::cast(fit::fittableParameters());
  m.attr("MEASURED_OUTPUTS") = py::cast(std::vector<std::string>(fit::kOutputNames.begin(), fit::kOutputNames.end()));
}

}  // namespace zelbar::python
