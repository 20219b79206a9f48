// `zelbar speed-curve CASE.json [--from 2] [--to 36] [--step 0.5]
// [--units ip|si] [--format csv|json] [--jobs N] [-o FILE]`: the process
// outlet humidity and temperature of the case at each speed of the range,
// the speed search off, one run a speed on engines side by side.
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "case/case.h"
#include "io/document.h"
#include "case_options.h"
#include "cli_common.h"
#include "commands.h"
#include "profile_output.h"
#include "toolkit/errors.h"

namespace zelbar::cli {

namespace {
constexpr int kRunFailedStatus = 1;
constexpr int kUnusableStatus = 2;
}  // namespace

Action addSpeedCurve(CLI::App& app) {
  auto* sub = app.add_subcommand("speed-curve", "Process outlet of a case over a range of rotor speeds");
  struct Options {
    std::string file;
    double from = cases::kSpeedCurveFromRph, to = cases::kSpeedCurveToRph, step = cases::kSpeedCurveStepRph;
    std::optional<cases::UnitSystem> units;
    std::string format = "csv";
    int jobs = 0;
    std::string output;
  };
  auto opt = std::make_shared<Options>();
  sub->add_option("case", opt->file, "Case file (JSON)")->required();
  auto withDefault = [](const char* what, double rph) {
    std::ostringstream text;
    text << what << ", rev/h (default: " << rph << ")";
    return text.str();
  };
  sub->add_option("--from", opt->from, withDefault("First speed", cases::kSpeedCurveFromRph));
  sub->add_option("--to", opt->to, withDefault("Last speed", cases::kSpeedCurveToRph));
  sub->add_option("--step", opt->step, withDefault("Speed step", cases::kSpeedCurveStepRph));
  addUnitsOption(sub, opt->units, "Unit system of the output (default: the case's own)");
  sub->add_option("--format", opt->format, "Output format: csv or json (default: csv)")
      ->transform(CLI::IsMember({"csv", "json"}, CLI::ignore_case));
  sub->add_option("--jobs", opt->jobs, "Engines run side by side (default 0: the cores, at most 8)")
      ->check(CLI::Range(0, 64));
  sub->add_option("-o,--output", opt->output, "Output file, written whole or not at all (default: standard output)");
  return [opt]() {
    std::vector<cases::SpeedPoint> points;
    try {
      const cases::Case c = cases::readCaseFile(opt->file);
      points = cases::speedCurve(c, opt->from, opt->to, opt->step, opt->jobs, opt->units);
    } catch (const cases::CaseError& e) {
      std::cerr << "zelbar speed-curve: " << (e.source.empty() ? opt->file + ": " : "") << e.what() << "\n";
      return kUnusableStatus;
    } catch (const std::invalid_argument& e) {
      std::cerr << "zelbar speed-curve: " << e.what() << "\n";
      return kUnusableStatus;
    } catch (const RuntimeError& e) {
      std::cerr << "zelbar speed-curve: " << opt->file << ": error " << e.number() << ": " << e.description() << "\n";
      return kRunFailedStatus;
    }
    std::ostringstream text;
    if (opt->format == "json")
      text << io::dumpDocument(cases::speedCurveToJson(points), 2) << "\n";
    else
      writeSpeedCurveCsv(text, points);
    if (!writeOutput("speed-curve", opt->output, text.str())) return kUnusableStatus;
    return 0;
  };
}

}  // namespace zelbar::cli
