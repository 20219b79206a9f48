// `zelbar fit --base CASE.json --points POINTS.csv --params NAME[=LOW:HIGH],...
//  [-o CALIBRATED.json] [--report REPORT.json]`: fits model parameters of a
// case to measured points and reports how well they are determined.
#include <unistd.h>

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "case/case.h"
#include "cli_common.h"
#include "commands.h"
#include "file_kind.h"
#include "fit/fit.h"
#include "io/document.h"
#include "io/output_file.h"
#include "sweep_table.h"

namespace zelbar::cli {

namespace {

constexpr int kFitFailedStatus = 1;
constexpr int kUnusableStatus = 2;

fit::Table readTable(const std::string& file) {
  const FileText text = readWholeFile(file);
  if (text.error) throw fit::FitInputError(file + ": cannot be read (" + *text.error + ")");
  std::vector<CsvRecord> records;
  try {
    records = parseCsvRecords(text.text, file);
  } catch (const SweepFileError& e) {
    throw fit::FitInputError(e.what());
  }
  fit::Table table;
  if (records.empty()) return table;
  table.header = std::move(records.front().fields);
  for (size_t i = 1; i < records.size(); ++i) table.rows.push_back({records[i].line, std::move(records[i].fields)});
  return table;
}

}  // namespace

Action addFit(CLI::App& app) {
  auto* sub = app.add_subcommand("fit", "Fit model parameters of a case to measured points (calibration)");
  struct Options {
    std::string base, points, output, report;
    std::vector<std::string> params;
    unsigned jobs = 0;
    int maxIterations = fit::Options{}.maxIterations;
    double maxSeconds = fit::Options{}.maxSeconds;
    bool verbose = false;
  };
  auto opt = std::make_shared<Options>();
  sub->add_option("--base", opt->base, "Base case file (JSON) with the speed fixed (rotor.search false)")->required();
  sub->add_option("--points", opt->points,
                  "CSV file, one row a point: dotted case keys that differ from the base (in its units), "
                  "measured.process.outlet_temperature, measured.process.outlet_moisture, "
                  "measured.reactivation.outlet_temperature, measured.reactivation.outlet_moisture (an empty "
                  "cell is not used) and an optional weight")
      ->required();
  sub->add_option("--params", opt->params,
                  "Parameters under model.parameters to fit, NAME or NAME=LOW:HIGH, separated by commas")
      ->required()
      ->delimiter(',');
  sub->add_option("-o,--output", opt->output, "Calibrated case file: the base with the fitted values");
  sub->add_option("--report", opt->report, "Report file (JSON)");
  sub->add_option("-j,--jobs", opt->jobs, "Engines working side by side (default: the number of cores)")
      ->check(CLI::PositiveNumber);
  sub->add_option("--max-iterations", opt->maxIterations, "Iterations of the solver at most (default: 30)")
      ->check(CLI::PositiveNumber);
  sub->add_option("--max-seconds", opt->maxSeconds, "Time of the solver at most, seconds (default: 600)")
      ->check(CLI::PositiveNumber);
  sub->add_flag("--verbose", opt->verbose,
                "Show each iteration of the solver and the solver library's own log lines on standard error");
  return [opt]() {
    cases::Case base;
    std::vector<fit::Point> points;
    std::vector<fit::Parameter> params;
    try {
      base = readCaseArgument(opt->base);
      params = fit::parseParameters(opt->params, base);
      points = fit::readPoints(base, readTable(opt->points), opt->points);
    } catch (const cases::CaseError& e) {
      std::cerr << "zelbar fit: " << e.what() << otherKindNoteOf(opt->base, FileKind::CaseFile) << "\n";
      return kUnusableStatus;
    } catch (const fit::FitInputError& e) {
      const bool ofPoints = std::string_view(e.what()).starts_with(opt->points + ":");
      std::cerr << "zelbar fit: " << e.what() << (ofPoints ? otherKindNoteOf(opt->points, FileKind::FitPoints) : "")
                << "\n";
      return kUnusableStatus;
    }
    fit::Options options;
    options.jobs = opt->jobs;
    options.maxIterations = opt->maxIterations;
    options.maxSeconds = opt->maxSeconds;
    options.solverLog = opt->verbose;
    if (opt->verbose || ::isatty(STDERR_FILENO))
      options.progress = [](int iteration, double cost) {
        std::cerr << "zelbar fit: iteration " << iteration << ", sum of squares " << 2 * cost << "\n";
      };
    fit::FitReport report;
    try {
      report = fit::fitCase(base, points, params, options);
    } catch (const fit::FitInputError& e) {
      std::cerr << "zelbar fit: " << e.what() << "\n";
      return kUnusableStatus;
    } catch (const fit::FitFailed& e) {
      std::cerr << "zelbar fit: " << e.what() << "\n";
      return kFitFailedStatus;
    }
    for (const fit::PointReport& p : report.points)
      if (p.error) std::cerr << "zelbar fit: " << opt->points << ":" << p.line << ": left out: " << *p.error << "\n";
    std::ostringstream text;
    fit::printReport(text, report);
    std::cout << text.str();
    if (!outputWritten(std::cout, "fit")) return kUnusableStatus;
    try {
      if (!opt->report.empty())
        io::writeFile(opt->report, io::dumpDocument(fit::reportToJson(report), 2, opt->report) + "\n");
      if (!opt->output.empty()) cases::writeCaseFile(fit::calibratedCase(base, report), opt->output);
    } catch (const std::runtime_error& e) {  // a CaseError, DocumentError or WriteError, each naming the file
      std::cerr << "zelbar fit: " << e.what() << "\n";
      return kUnusableStatus;
    }
    if (!report.converged) {
      std::cerr << "zelbar fit: the solver " << report.termination << "\n";
      return kFitFailedStatus;
    }
    return 0;
  };
}

}  // namespace zelbar::cli
