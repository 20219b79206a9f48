// The compiled part of the zelbar package: the case and its run, the sweep
// over worker threads, the fit of model parameters to measured points and
// the host class of the component.
#include "binding.h"

#include <charconv>

#include "toolkit/errors.h"
#include "zelbar_version.h"

namespace zelbar::python {

py::object toPython(const nlohmann::ordered_json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null: return py::none();
    case nlohmann::json::value_t::boolean: return py::bool_(j.get<bool>());
    case nlohmann::json::value_t::number_integer: return py::int_(j.get<long long>());
    case nlohmann::json::value_t::number_unsigned: return py::int_(j.get<unsigned long long>());
    case nlohmann::json::value_t::number_float: return py::float_(j.get<double>());
    case nlohmann::json::value_t::string: return py::str(j.get_ref<const std::string&>());
    case nlohmann::json::value_t::array: {
      py::list list;
      for (const auto& v : j) list.append(toPython(v));
      return list;
    }
    case nlohmann::json::value_t::object: {
      py::dict dict;
      for (const auto& [key, v] : j.items()) dict[py::str(key)] = toPython(v);
      return dict;
    }
    default: return py::none();
  }
}

std::string shortest(double v) {
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

std::optional<std::string> cellText(const py::handle& value, const std::string& column) {
  const nlohmann::ordered_json j = toJson(value, column);
  switch (j.type()) {
    case nlohmann::json::value_t::null: return std::nullopt;
    case nlohmann::json::value_t::boolean: return j.get<bool>() ? "true" : "false";
    case nlohmann::json::value_t::number_float: {
      const double v = j.get<double>();
      if (v != v) return std::nullopt;
      return shortest(v);
    }
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return j.dump();
    case nlohmann::json::value_t::string: return j.get<std::string>();
    case nlohmann::json::value_t::array: {
      std::string text;
      for (const auto& part : j) {
        if (!text.empty()) text += ";";
        text += part.is_string()         ? part.get<std::string>()
                : part.is_number_float() ? shortest(part.get<double>())
                                         : part.dump();
      }
      return text;
    }
    default: throw py::type_error("\"" + column + "\": a dict is not a value of a table's cell");
  }
}

void raise(const char* name, const py::tuple& args) {
  const py::object type = py::module_::import("zelbar._errors").attr(name);
  const py::object error = type(*args);
  PyErr_SetObject(type.ptr(), error.ptr());
  throw py::error_already_set();
}

void raiseCaseError(const cases::CaseError& e) {
  raise("CaseError", py::make_tuple(e.what(), e.key, e.source, e.line, e.column));
}

void raiseCalculationError(int number, const std::string& description) {
  raise("CalculationError", py::make_tuple(number, description));
}

}  // namespace zelbar::python

PYBIND11_MODULE(_zelbar, m) {
  namespace zp = zelbar::python;
  m.doc() = "The wheel model: cases, their runs, sweeps and fits, and the host class of the component.";
  pybind11::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const zelbar::cases::CaseError& e) {
      zp::raiseCaseError(e);
    } catch (const zelbar::RuntimeError& e) {
      zp::raiseCalculationError(e.number(), e.description());
    }
  });
  m.attr("__version__") = std::to_string(zelbar::version::kMajor) + "." + std::to_string(zelbar::version::kMinor) +
                          "." + std::to_string(zelbar::version::kRevision);
  zp::bindCase(m);
  zp::bindSweep(m);
  zp::bindHostObject(m);
  zp::bindFit(m);
  zp::bindCommandLine(m);
  zp::bindCurves(m);
  zp::bindYear(m);
}
