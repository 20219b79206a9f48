// zelbar.Case: a case document with its keys by dotted name, and its run.
#include <pybind11/numpy.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "binding.h"
#include "io/document.h"

namespace zelbar::python {

namespace {

using nlohmann::ordered_json;

cases::UnitSystem unitsOf(const std::string& text) {
  const auto u = cases::parseUnitSystem(text);
  if (!u) throw py::value_error("units must be \"IP\" or \"SI\", not \"" + text + "\"");
  return *u;
}

bool isCaseKey(const std::string& key) {
  const auto& keys = cases::caseKeys();
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

ordered_json::json_pointer pointerOf(std::string key) {
  std::replace(key.begin(), key.end(), '.', '/');
  return ordered_json::json_pointer("/" + key);
}

py::object getKey(const cases::Case& c, const std::string& key) {
  if (!isCaseKey(key)) throw py::key_error(key);
  return toPython(cases::caseToJson(c).at(pointerOf(key)));
}

// A key set as the document would give it, with the document's checks.
void setKey(cases::Case& c, const std::string& key, const py::handle& value) {
  if (!isCaseKey(key)) throw py::key_error(key);
  if (key == "units" || key == "zelbar_case")
    throw py::value_error("\"" + key + "\" cannot be set: use converted(units) for the case in other units");
  ordered_json doc = cases::caseToJson(c);
  doc.at(pointerOf(key)) = caseJson(value, key);
  c = cases::parseCase(io::dumpDocument(doc));
}

cases::Case fromDict(const py::dict& d) { return cases::parseCase(io::dumpDocument(caseJson(d, "")), "dict"); }

// The profiles of `zelbar run --profiles`'s JSON for numpy: per section a
// dict of float arrays, the convergence a DataFrame (NaN where a cycle's
// balances are not computed).
py::array_t<double> floatArray(const ordered_json& values) {
  py::array_t<double> out(static_cast<py::ssize_t>(values.size()));
  double* data = out.mutable_data();
  for (const ordered_json& v : values)
    *data++ = v.is_null() ? std::numeric_limits<double>::quiet_NaN() : v.get<double>();
  return out;
}

py::object convergenceFrame(const ordered_json& points) {
  constexpr const char* kFloatColumns[] = {"outlet_temperature", "outlet_moisture", "temperature_balance",
                                           "moisture_balance"};
  py::dict columns;  // in the JSON's order
  py::array_t<std::int64_t> cycles(static_cast<py::ssize_t>(points.size()));
  std::int64_t* cycle = cycles.mutable_data();
  for (const ordered_json& p : points) *cycle++ = p.at("cycle").get<std::int64_t>();
  columns["cycle"] = cycles;
  for (const char* name : kFloatColumns) {
    ordered_json values = ordered_json::array();
    for (const ordered_json& p : points) values.push_back(p.at(name));
    columns[name] = floatArray(values);
  }
  return py::module_::import("pandas").attr("DataFrame")(columns);
}

py::object profilesForPython(const ordered_json& j) {
  py::dict out;
  for (const auto& [name, value] : j.items()) {
    if (name == "converged") {
      out[name.c_str()] = value.get<bool>();
      continue;
    }
    if (name == "convergence") {
      out[name.c_str()] = convergenceFrame(value);
      continue;
    }
    py::dict section;
    for (const auto& [field, values] : value.items()) section[field.c_str()] = floatArray(values);
    out[name.c_str()] = section;
  }
  return out;
}

// The result of a run, as `zelbar run` writes it: `results`, `warnings`,
// `cycles`, `evaluations`, `trials`, the case as run and its units; with
// profiles asked for, `profiles` as numpy arrays and their JSON form for
// `to_dict` (none otherwise).
struct RunResult {
  std::string units;
  cases::Case input;
  py::object results, warnings, error, trials;
  long cycles = 0, evaluations = 0;
  py::object profilesJson = py::none();  // the plain form, None when not recorded
  py::object profiles = py::none();      // the same with numpy arrays

  void setProfiles(const ordered_json& j) {
    profilesJson = toPython(j);
    profiles = profilesForPython(j);
  }

  py::dict toDict() const {
    py::dict d;
    d["case"] = toPython(cases::caseToJson(input));
    d["warnings"] = warnings;
    d["error"] = error;
    d["results"] = results;
    d["cycles"] = cycles;
    d["evaluations"] = evaluations;
    d["trials"] = trials;
    if (!profilesJson.is_none()) d["profiles"] = profilesJson;
    return d;
  }
};

py::object run(const cases::Case& c, bool profiles, const std::optional<std::string>& units) {
  cases::RunOptions options;
  if (units) options.units = unitsOf(*units);
  options.profiles = profiles;
  cases::RunResult r;
  {
    py::gil_scoped_release unlocked;
    r = cases::runCase(c, options);
  }
  const ordered_json j = cases::runResultToJson(r);
  RunResult out{std::string(cases::unitSystemName(r.units)), r.input, toPython(j.at("results")),
                toPython(j.at("warnings")), toPython(j.at("error")), toPython(j.at("trials")), r.cycles,
                r.evaluations};
  if (j.contains("profiles")) out.setProfiles(j.at("profiles"));
  py::object result = py::cast(std::move(out));
  if (r.error) {
    const py::object type = py::module_::import("zelbar._errors").attr("CalculationError");
    const py::object error = type(r.error->number, r.error->description, result);
    PyErr_SetObject(type.ptr(), error.ptr());
    throw py::error_already_set();
  }
  return result;
}

}  // namespace

void bindCase(py::module_& m) {
  using cases::Case;
  py::class_<RunResult>(m, "RunResult", "The result of a case's run: the fields of `zelbar run`'s JSON.")
      .def_readonly("units", &RunResult::units, "\"IP\" or \"SI\": the units of everything below")
      .def_readonly("case", &RunResult::input, "The case as run, in `units`")
      .def_readonly("results", &RunResult::results,
                    "rotor_speed, the balances and per section (process, reactivation, purge) the outlet "
                    "temperature, moisture, heat per water, dew point, pressure drop and RH; None after an error")
      .def_readonly("warnings", &RunResult::warnings,
                    "Values a range or saturation check replaced: dicts of field, given, used, message")
      .def_readonly("error", &RunResult::error, "None, or a dict of number and description")
      .def_readonly("cycles", &RunResult::cycles, "Rotor cycles of the last solver run")
      .def_readonly("evaluations", &RunResult::evaluations, "Cell steps of the last solver run")
      .def_readonly("trials", &RunResult::trials, "The speed search's trials: dicts of speed and outlet_moisture")
      .def_readonly("profiles", &RunResult::profiles,
                    "With profiles=True, what the last solver run recorded: per section (process, reactivation, "
                    "purge when its share is above 0) a dict of numpy arrays outlet_temperature and "
                    "outlet_moisture (by time step), matrix_temperature and matrix_loading (by depth cell from "
                    "the process inlet face), and convergence, a DataFrame of cycle, outlet_temperature, "
                    "outlet_moisture, temperature_balance and moisture_balance (NaN where not computed); else None")
      .def("to_dict", &RunResult::toDict, "Everything as `zelbar run --format json` writes it")
      .def(py::pickle(
          [](const RunResult& r) {
            return py::make_tuple(r.units, cases::writeCase(r.input), r.results, r.warnings, r.error, r.trials,
                                  r.cycles, r.evaluations, r.profilesJson);
          },
          [](const py::tuple& t) {
            if (t.size() != 9) throw py::value_error("not a pickled RunResult");
            RunResult r{t[0].cast<std::string>(), cases::parseCase(t[1].cast<std::string>(), "pickle"),
                        t[2], t[3], t[4], t[5], t[6].cast<long>(), t[7].cast<long>()};
            if (!t[8].is_none()) r.setProfiles(toJson(t[8], "profiles"));
            return r;
          }))
      .def("__repr__", [](const RunResult& r) {
        return "<zelbar.RunResult " + r.units + ": " + std::string(py::repr(r.results)) + ">";
      });

  py::class_<Case>(m, "Case",
                   "A wheel case: every key of the case file by its dotted name, e.g. case[\"process.temperature\"].")
      .def(py::init([] { return cases::designCase(cases::UnitSystem::IP); }), "The design case in IP units")
      .def_static(
          "design", [](const std::string& units) { return cases::designCase(unitsOf(units)); },
          py::arg("units") = "IP", "The design case, in \"IP\" or \"SI\" units")
      .def_static("from_file", &cases::readCaseFile, py::arg("path"), "Reads a case file")
      .def_static("from_dict", &fromDict, py::arg("d"),
                  "A case from a dict of the case file's form; missing keys take the design case's values")
      .def_static(
          "from_json", [](const std::string& text) { return cases::parseCase(text, "text"); }, py::arg("text"),
          "A case from the text of a case file")
      .def(
          "to_dict", [](const Case& c) { return toPython(cases::caseToJson(c)); }, "The case file's form, every key")
      .def(
          "to_json", [](const Case& c) { return cases::writeCase(c); }, "The text of the case file")
      .def(
          "to_file", [](const Case& c, const std::filesystem::path& path) { cases::writeCaseFile(c, path); },
          py::arg("path"), "Writes the case file (completely or not at all)")
      .def(
          "converted", [](const Case& c, const std::string& units) { return cases::converted(c, unitsOf(units)); },
          py::arg("units"), "The same case in \"IP\" or \"SI\" units")
      .def_property_readonly("units", [](const Case& c) { return std::string(cases::unitSystemName(c.units)); })
      .def_static("keys", &cases::caseKeys, "The dotted keys of a case, in the file's order")
      .def("__getitem__", &getKey, py::arg("key"))
      .def("__setitem__", &setKey, py::arg("key"), py::arg("value"))
      .def("__contains__", [](const Case&, const std::string& key) { return isCaseKey(key); })
      .def("__eq__", [](const Case& a, const Case& b) { return a == b; })
      .def("__copy__", [](const Case& c) { return c; })
      .def("__deepcopy__", [](const Case& c, const py::dict&) { return c; })
      .def("copy", [](const Case& c) { return c; })
      .def(py::pickle([](const Case& c) { return cases::writeCase(c); },
                      [](const std::string& text) { return cases::parseCase(text, "pickle"); }))
      .def("__repr__",
           [](const Case& c) {
             std::string text = "<zelbar.Case " + std::string(cases::unitSystemName(c.units));
             if (!c.project.empty()) text += " \"" + c.project + "\"";
             return text + ">";
           })
      .def("run", &run, py::arg("profiles") = false, py::arg("units") = py::none(),
           "Runs the case in an engine of its own; the results in the case's units (or `units`), with "
           "profiles=True also the last solver run's profiles and convergence (RunResult.profiles). A run-time "
           "error raises CalculationError.");
  m.attr("CASE_FORMAT_VERSION") = cases::kCaseFormatVersion;
}

}  // namespace zelbar::python
