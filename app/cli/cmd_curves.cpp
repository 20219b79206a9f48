// `zelbar curves CASE.json [--temperature MIN:MAX] [--moisture MIN:MAX]
// [--velocity MIN:MAX] [--points N] [--design lhs|grid] [--seed S]
// [--form user|sixteen|both] [--format idf|modelica|json]
// [--fixed-reactivation-velocity] [-o FILE] [-j N]`: the performance curves
// of a wheel for whole-building programs, fitted to the detailed model.
#include <unistd.h>

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "case/case.h"
#include "cli_common.h"
#include "commands.h"
#include "curves/curve_fit.h"
#include "curves/curves_export.h"
#include "io/document.h"
#include "toolkit/errors.h"

namespace zelbar::cli {

namespace {

constexpr int kRunFailedStatus = 1;
constexpr int kUnusableStatus = 2;
constexpr unsigned kMaxJobs = 1024;

// MIN:MAX, two numbers.
void addRangeOption(CLI::App* sub, const std::string& name, std::optional<curves::Range>& range,
                    const std::string& help) {
  sub->add_option_function<std::string>(
         name,
         [&range, name](const std::string& text) {
           const size_t colon = text.find(':');
           const auto low = colon == std::string::npos ? std::nullopt : cases::tableNumber(text.substr(0, colon));
           const auto high = colon == std::string::npos ? std::nullopt : cases::tableNumber(text.substr(colon + 1));
           if (!low || !high || !(*low < *high))
             throw CLI::ValidationError(name, "takes MIN:MAX, two numbers with MIN below MAX, not \"" + text + "\"");
           range = curves::Range{*low, *high};
         },
         help)
      ->type_name("MIN:MAX");
}

void printValidation(std::ostream& out, const curves::Curves& c) {
  auto form = [&](const char* name, const std::optional<curves::Deviations>& d) {
    if (!d) return;
    out << name << " form, validation at " << c.validationPoints.size() << " points:\n";
    for (size_t k = 0; k < curves::kQuantities; ++k) {
      const auto q = static_cast<curves::Quantity>(k);
      const char* unit = curves::caseUnitName(q, c.base.units);
      const auto at = curves::inletInCaseUnits((*d)[k].at, c.base.units);
      out << "  " << curves::kQuantityKeys[k] << ": RMS " << (*d)[k].rms << " " << unit << ", largest "
          << (*d)[k].largest << " " << unit << " at " << at[0] << ", " << at[1] << ", " << at[2] << "\n";
    }
  };
  form("User-curve (product)", c.productValidation);
  form("Sixteen-term", c.sixteenValidation);
  if (c.saturatedLeftOut) out << c.saturatedLeftOut << " design points beyond saturation left out\n";
}

}  // namespace

Action addCurves(CLI::App& app) {
  auto* sub = app.add_subcommand("curves", "Performance curves of a wheel for building simulation programs");
  struct Options {
    std::string file;
    curves::Options curves;
    std::string form, format = "json", design = "lhs";
    std::string output;
    unsigned points = curves::kDefaultPoints;
  };
  auto opt = std::make_shared<Options>();
  sub->add_option("case", opt->file, "Case file (JSON): the wheel, its nominal regeneration temperature and velocity")
      ->required();
  addRangeOption(sub, "--temperature", opt->curves.temperature,
                 "Process entering dry bulb range, °F or °C as the case (default: 35 to 120 °F within the model's range)");
  addRangeOption(sub, "--moisture", opt->curves.moisture,
                 "Process entering moisture range, gr/lb or g/kg (default: 20 to 200 gr/lb within the model's range)");
  addRangeOption(sub, "--velocity", opt->curves.velocity,
                 "Process face velocity range, sfpm or m/s (default: 400 to 800 sfpm within the model's range)");
  addWholeNumberOption(sub, "--points", opt->points, 1, curves::kMaxPoints,
                       "Design points of the fit, and of its validation (default: " +
                           std::to_string(curves::kDefaultPoints) + ")");
  sub->add_option("--design", opt->design, "Design of the points: lhs (a Latin hypercube) or grid (default: lhs)")
      ->transform(CLI::IsMember({"lhs", "grid"}, CLI::ignore_case));
  sub->add_option("--seed", opt->curves.seed, "Seed of the fit's points; the validation's is the next (default: 1)");
  sub->add_option("--form", opt->form,
                  "Curve form: user (product of a biquadratic and a quadratic), sixteen or both (default: the "
                  "format's: user for idf, sixteen for modelica, both for json)")
      ->transform(CLI::IsMember({"user", "sixteen", "both"}, CLI::ignore_case));
  sub->add_option("--format", opt->format, "Output: idf, modelica or json (default: json)")
      ->transform(CLI::IsMember({"idf", "modelica", "json"}, CLI::ignore_case));
  sub->add_flag("--fixed-reactivation-velocity", opt->curves.fixedReactivationVelocity,
                "Keep the case's reactivation (and purge) face velocity at every point instead of its ratio to the "
                "process face velocity");
  addWholeNumberOption(sub, "-j,--jobs", opt->curves.jobs, 0, kMaxJobs,
                       "Engines side by side (default 0: the cores)");
  sub->add_option("-o,--output", opt->output, "Output file, written whole or not at all (default: standard output)");
  return [opt]() {
    const curves::Format format = opt->format == "idf"        ? curves::Format::Idf
                                  : opt->format == "modelica" ? curves::Format::Modelica
                                                              : curves::Format::Json;
    curves::Options& o = opt->curves;
    o.points = static_cast<int>(opt->points);
    o.form = opt->form.empty()        ? curves::defaultForm(format)
             : opt->form == "user"    ? curves::Form::User
             : opt->form == "sixteen" ? curves::Form::Sixteen
                                      : curves::Form::Both;
    if (!curves::writes(format, o.form)) {
      std::cerr << "zelbar curves: --format " << opt->format << " cannot write --form " << opt->form
                << " (idf writes the user form, modelica the sixteen-term form, json either or both)\n";
      return kUnusableStatus;
    }
    o.design = opt->design == "grid" ? curves::Design::Grid : curves::Design::LatinHypercube;
    if (::isatty(STDERR_FILENO))
      o.progress = [](size_t done, size_t total) {
        std::cerr << "\rzelbar curves: " << done << "/" << total << " points" << (done == total ? "\n" : "")
                  << std::flush;
      };
    curves::Curves result;
    try {
      const cases::Case c = cases::readCaseFile(opt->file);
      result = curves::makeCurves(c, o);
    } catch (const cases::CaseError& e) {
      std::cerr << "zelbar curves: " << e.what() << "\n";
      return kUnusableStatus;
    } catch (const curves::CurvesInputError& e) {
      std::cerr << "zelbar curves: " << e.what() << "\n";
      return kUnusableStatus;
    } catch (const curves::CurveFitFailed& e) {
      std::cerr << "zelbar curves: " << e.what() << "\n";
      return kRunFailedStatus;
    } catch (const RuntimeError& e) {
      std::cerr << "zelbar curves: " << opt->file << ": error " << e.number() << ": " << e.description() << "\n";
      return kRunFailedStatus;
    }
    for (const std::string& failed : result.failedPoints) std::cerr << "zelbar curves: left out " << failed << "\n";
    std::string text;
    switch (format) {
      case curves::Format::Idf: text = curves::curvesToIdf(result, opt->file); break;
      case curves::Format::Modelica: text = curves::curvesToModelica(result, opt->file); break;
      case curves::Format::Json: text = io::dumpDocument(curves::curvesToJson(result, opt->file), 2) + "\n"; break;
    }
    if (!writeOutput("curves", opt->output, text)) return kUnusableStatus;
    if (!opt->output.empty()) {
      printValidation(std::cout, result);
      if (!outputWritten(std::cout, "curves")) return kUnusableStatus;
    } else if (::isatty(STDERR_FILENO)) {
      printValidation(std::cerr, result);
    }
    return 0;
  };
}

}  // namespace zelbar::cli
