// zelbar.curves's calculation: the performance curves of a case as
// `zelbar curves` makes them, the interpreter free while the points run.
#include <pybind11/stl.h>

#include <nlohmann/json.hpp>

#include "binding.h"
#include "curves/curve_fit.h"
#include "curves/curves_export.h"

namespace zelbar::python {

namespace {

std::optional<curves::Range> range(const std::optional<std::pair<double, double>>& r) {
  if (!r) return std::nullopt;
  return curves::Range{r->first, r->second};
}

curves::Form formNamed(const std::string& name) {
  if (name == "user") return curves::Form::User;
  if (name == "sixteen") return curves::Form::Sixteen;
  if (name == "both") return curves::Form::Both;
  throw py::value_error("form must be \"user\", \"sixteen\" or \"both\", not \"" + name + "\"");
}

// _curves(case, temperature, moisture, velocity, points, form, design,
// seed, jobs, fixed_reactivation_velocity) -> (the document as `zelbar
// curves --format json` writes it, the idf text or None, the record text or
// None). Unusable options raise CurvesInputError (a ValueError), a fit
// that cannot be made FitError.
py::tuple makeCurves(const cases::Case& base, const std::optional<std::pair<double, double>>& temperature,
                     const std::optional<std::pair<double, double>>& moisture,
                     const std::optional<std::pair<double, double>>& velocity, int points, const std::string& form,
                     const std::string& design, std::uint64_t seed, unsigned jobs, bool fixed) {
  curves::Options o;
  o.temperature = range(temperature);
  o.moisture = range(moisture);
  o.velocity = range(velocity);
  o.points = points;
  o.form = formNamed(form);
  if (design != "lhs" && design != "grid") throw py::value_error("design must be \"lhs\" or \"grid\", not \"" + design + "\"");
  o.design = design == "grid" ? curves::Design::Grid : curves::Design::LatinHypercube;
  o.seed = seed;
  o.jobs = jobs;
  o.fixedReactivationVelocity = fixed;
  curves::Curves c;
  try {
    py::gil_scoped_release unlocked;
    c = curves::makeCurves(base, o);
  } catch (const curves::CurvesInputError& e) {
    raise("CurvesInputError", py::make_tuple(e.what(), e.option));
  } catch (const curves::CurveFitFailed& e) {
    raise("FitError", py::make_tuple(e.what()));
  }
  const py::object idf = c.product ? py::object(py::str(curves::curvesToIdf(c, "a Python case"))) : py::none();
  const py::object record = c.sixteen ? py::object(py::str(curves::curvesToModelica(c, "a Python case"))) : py::none();
  return py::make_tuple(toPython(curves::curvesToJson(c, "")), idf, record);
}

}  // namespace

void bindCurves(py::module_& m) {
  m.def("_curves", &makeCurves, py::arg("case"), py::arg("temperature") = py::none(),
        py::arg("moisture") = py::none(), py::arg("velocity") = py::none(), py::arg("points") = curves::kDefaultPoints,
        py::arg("form") = "both", py::arg("design") = "lhs", py::arg("seed") = curves::kDefaultSeed,
        py::arg("jobs") = 0u, py::arg("fixed_reactivation_velocity") = false);
}

}  // namespace zelbar::python
