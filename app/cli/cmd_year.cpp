// `zelbar year CASE.json WEATHER [-o HOURLY.csv] [--summary SUMMARY.json]
// [-j N] [--units ip|si]`: every hour of a weather file through the detailed
// model, with the case's `year` section choosing the inlets, the site and
// the control, and the hourly table and the year's totals written.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>

#include "io/output_file.h"
#include "case_options.h"
#include "cli_common.h"
#include "commands.h"
#include "interrupt.h"
#include "progress_bar.h"
#include "toolkit/errors.h"
#include "year/year.h"

namespace zelbar::cli {

namespace {

constexpr unsigned kMaxJobs = 1024;

unsigned defaultJobs() { return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxJobs); }

}  // namespace

Action addYear(CLI::App& app) {
  auto* sub = app.add_subcommand("year", "Run a case through every hour of a weather file (EPW or TMY3 CSV)");
  struct Options {
    std::string caseFile, weatherFile, output, summary, units;
    unsigned jobs = defaultJobs();
    std::optional<std::string> energyBalance;
    bool warmStart = false;
  };
  auto opt = std::make_shared<Options>();
  sub->add_option("case", opt->caseFile, "Case file with a \"year\" section (inlets, site, control, fans)")->required();
  sub->add_option("weather", opt->weatherFile, "Hourly weather file: EPW or TMY3 CSV, told apart by content")
      ->required();
  sub->add_option("-o,--output", opt->output,
                  "Hourly table (CSV), written whole at the end (default: standard output)");
  sub->add_option("--summary", opt->summary, "The year's totals and the months' as JSON, written whole at the end");
  addWholeNumberOption(sub, "-j,--jobs", opt->jobs, 1, kMaxJobs,
                       "Engines working side by side, 1 to " + std::to_string(kMaxJobs) +
                           " (default: the number of cores)");
  addEnergyBalanceOption(sub, opt->energyBalance);
  sub->add_option("--units", opt->units, "Units of the output: ip or si (default: the case's)");
  sub->add_flag("--warm-start", opt->warmStart,
               "Start each hour's runs at a fixed speed from the matrix the run before converged to, within "
               "each day (solver.warm_start); the summary counts the warm-started hours");
  return [opt]() {
    year::YearCase y;
    weather::Weather w;
    year::YearOptions options;
    options.jobs = opt->jobs;
    try {
      if (!opt->units.empty()) {
        options.units = cases::parseUnitSystem(opt->units);
        if (!options.units) throw year::YearError("--units is \"" + opt->units + "\"; it must be ip or si");
      }
      y = year::readYearCaseFile(opt->caseFile);
      y.base = withEnergyBalance(std::move(y.base), opt->energyBalance);
      if (opt->warmStart) y.base.solver.warmStart = true;
      w = weather::readWeatherFile(opt->weatherFile);
      year::checkYearCase(y);
    } catch (const std::exception& e) {
      std::cerr << "zelbar year: " << e.what() << "\n";
      return 2;
    }

    const InterruptWatch interrupt;  // from before the temporaries exist until they are gone
    std::unique_ptr<io::OutputFile> hourly, summary;
    try {
      if (!opt->output.empty()) hourly = std::make_unique<io::OutputFile>(opt->output);
      if (!opt->summary.empty()) summary = std::make_unique<io::OutputFile>(opt->summary);
    } catch (const io::WriteError& e) {
      std::cerr << "zelbar year: " << e.what() << "\n";
      return 2;
    }
    std::unique_ptr<ProgressBar> bar;
    if (::isatty(STDERR_FILENO) && (hourly || !::isatty(STDOUT_FILENO)))
      bar = std::make_unique<ProgressBar>(w.hours.size(), "hours");
    options.cancel = &interrupt.flag();
    if (bar) options.progress = [&](size_t done, size_t) { bar->show(done); };

    year::Year result;
    try {
      result = year::runYear(y, w, options);
    } catch (const RuntimeError& e) {
      std::cerr << "zelbar year: the engine could not start: error " << e.number() << ": " << e.what() << "\n";
      return 1;
    }
    bar.reset();

    std::ostream& out = hourly ? hourly->stream() : std::cout;
    out << year::hourlyCsv(result, y.year.control);
    if (!outputWritten(out, "year", hourly ? hourly->target().string() : "standard output")) return 2;
    if (summary) summary->stream() << year::summaryJson(result.summary);
    try {
      for (io::OutputFile* f : {hourly.get(), summary.get()}) {
        if (!f) continue;
        if (!f->stream()) throw io::WriteError(f->target().string() + ": cannot be written");
        const std::string partial = f->target().string() + ".partial";
        std::error_code ignored;
        if (result.complete) {
          f->commit();
          std::filesystem::remove(partial, ignored);  // an earlier interrupted run's, not this run's
        } else {
          f->commitAs(partial);
        }
      }
    } catch (const io::WriteError& e) {
      std::cerr << "zelbar year: " << e.what() << "\n";
      return 2;
    }
    std::ostream& table = hourly ? std::cout : std::cerr;
    table << year::summaryTable(result.summary);
    for (const std::string& warning : result.summary.warnings) std::cerr << "zelbar year: warning: " << warning << "\n";
    if (!result.complete) {
      std::cerr << "zelbar year: interrupted: " << (hourly ? opt->output + ".partial" : std::string("standard output"))
                << " holds the first " << result.hours.size() << " of " << w.hours.size() << " hours\n";
      return interrupt.exitStatus();
    }
    if (!result.summary.failedHours.empty()) {
      std::cerr << "zelbar year: " << result.summary.failedHours.size() << " of " << w.hours.size()
                << " hours failed\n";
      return 1;
    }
    return 0;
  };
}

}  // namespace zelbar::cli
