#pragma once
// Shared pieces of the Python module: JSON values to and from Python
// objects, and the run-time errors and case errors raised as the package's
// exceptions (defined in zelbar/_errors.py).
#include <pybind11/pybind11.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "case/case.h"

namespace zelbar::python {

namespace py = pybind11;

py::object toPython(const nlohmann::ordered_json& j);
// Numbers (also numpy's, and arrays of them as lists), booleans, texts, None,
// lists/tuples and dicts, by the rules of host_value.h. A value of a kind
// that has no place is a TypeError naming `what`, a bad value (a lone
// surrogate, an integer beyond a double) a CaseError.
nlohmann::ordered_json toJson(const py::handle& o, const std::string& what);
// The same for the value of the case key `key` (empty: a whole document):
// non-finite numbers are refused, and a list stands only where the key
// holds one.
nlohmann::ordered_json caseJson(const py::handle& o, const std::string& key);

// The shortest text that reads back as `v`.
std::string shortest(double v);
// A value as the text of a table's cell, as `zelbar sweep --base` and `zelbar
// fit` read them: numbers as their shortest round-trip digits, booleans
// true/false, lists joined by ";". None and NaN are an empty cell (none).
// A dict is a TypeError naming `column`.
std::optional<std::string> cellText(const py::handle& value, const std::string& column);

// Raises the package's exception of that name, constructed with `args`.
[[noreturn]] void raise(const char* name, const py::tuple& args);
[[noreturn]] void raiseCaseError(const cases::CaseError& e);
[[noreturn]] void raiseCalculationError(int number, const std::string& description);

void bindCase(py::module_& m);
void bindSweep(py::module_& m);
void bindHostObject(py::module_& m);
void bindFit(py::module_& m);
void bindCommandLine(py::module_& m);
void bindCurves(py::module_& m);
void bindYear(py::module_& m);

}  // namespace zelbar::python
