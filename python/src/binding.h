#pragma once
// Shared pieces of the Python module: JSON values to and from Python
// objects, and the run-time errors and case errors raised as the package's
// exceptions (defined in zelbar/_errors.py).
#include <pybind11/pybind11.h>

#include <nlohmann/json.hpp>
#include <string>

#include "case/case.h"

namespace zelbar::python {

namespace py = pybind11;

py::object toPython(const nlohmann::ordered_json& j);
// Numbers (also numpy's), booleans, texts, None, lists/tuples and dicts.
// Anything else is a TypeError naming `what`.
nlohmann::ordered_json toJson(const py::handle& o, const std::string& what);

// Raises the package's exception of that name, constructed with `args`.
[[noreturn]] void raise(const char* name, const py::tuple& args);
[[noreturn]] void raiseCaseError(const cases::CaseError& e);
[[noreturn]] void raiseCalculationError(int number, const std::string& description);

void bindCase(py::module_& m);
void bindSweep(py::module_& m);
void bindHostObject(py::module_& m);

}  // namespace zelbar::python
