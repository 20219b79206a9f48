// `zelbar sweep CASES.csv [-o OUT.csv] [-j N]`: one host calculation per row
// of a case table, each as in an engine of its own (one start-up a worker,
// its snapshot set back before each row), on N threads side by side.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "case_options.h"
#include "io/output_file.h"
#include "cli_common.h"
#include "commands.h"
#include "file_kind.h"
#include "interrupt.h"
#include "progress_bar.h"
#include "sweep_base.h"
#include "sweep_run.h"
#include "sweep_table.h"

namespace zelbar::cli {

namespace {

constexpr unsigned kMaxJobs = 1024;                   // engines side by side, each a thread

// Where the rows go: standard output, or OUT through a hidden temporary
// that becomes OUT after the last row (OUT.partial when the run is cut
// short).
class SweepSink {
 public:
  explicit SweepSink(const std::string& path) {
    if (!path.empty()) file_ = std::make_unique<io::OutputFile>(path);
  }
  std::ostream& stream() { return file_ ? file_->stream() : std::cout; }
  std::string name() const { return file_ ? file_->path().string() : "standard output"; }
  bool toTerminal() const { return !file_ && ::isatty(STDOUT_FILENO); }
  // Makes the rows written so far the output: OUT for a whole run (and the
  // OUT.partial of an earlier interrupted run goes, as it is not this run's
  // rows), else OUT.partial. Standard output has them already.
  void finish(bool complete) {
    if (!file_) return;
    if (complete) {
      file_->commit();
      std::error_code ignored;
      std::filesystem::remove(partialName(), ignored);
    } else {
      file_->commitAs(partialName());
    }
  }
  std::string partialName() const { return file_ ? file_->target().string() + ".partial" : std::string(); }

 private:
  std::unique_ptr<io::OutputFile> file_;
};

// A row that cannot be written stops the run.
struct RowsNotWritten : std::runtime_error {
  using std::runtime_error::runtime_error;
};

unsigned defaultJobs() { return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxJobs); }

}  // namespace

Action addSweep(CLI::App& app) {
  auto* sub = app.add_subcommand(
      "sweep", "Calculate every row of a case table (CSV) as a host in a fresh process would, on N threads");
  struct Options {
    std::string cases;
    std::string base;
    std::string output;
    unsigned jobs = defaultJobs();
    std::optional<std::string> energyBalance;
    bool warmStart = false;
  };
  auto opt = std::make_shared<Options>();
  sub->add_option("cases", opt->cases,
                  "CSV file; the header names i-properties of clsZelbar, missing columns and empty cells take "
                  "the design case; with --base, dotted case keys instead")
      ->required();
  sub->add_option("--base", opt->base,
                  "Base case file: each row sets the case keys of the header (process.temperature, "
                  "model.parameters.rate_constant, ...) in the base case's units and runs as `zelbar run` does");
  sub->add_flag("--warm-start", opt->warmStart,
               "With --base: start each row at a fixed speed from the matrix the row before it converged to "
               "(solver.warm_start); the table's warm_started column says which rows did")
      ->needs("--base");
  sub->add_option("-o,--output", opt->output,
                  "Output CSV file, written whole when the last row is done (default: standard output)");
  addWholeNumberOption(sub, "-j,--jobs", opt->jobs, 1, kMaxJobs,
                       "Engines working side by side, 1 to " + std::to_string(kMaxJobs) +
                           " (default: the number of cores)");
  addEnergyBalanceOption(sub, opt->energyBalance);
  return [opt]() {
    SweepTable table;
    std::optional<BaseSweep> based;
    FileText text;
    try {
      text = readWholeFile(opt->cases);
      if (text.error) throw SweepFileError(opt->cases + ": cannot be read (" + *text.error + ")");
      if (opt->base.empty())
        table = parseSweepCsv(text.text, opt->cases);
      else
        based = parseBaseSweep(opt->base, text.text, opt->cases, opt->energyBalance);
    } catch (const SweepFileError& e) {
      const bool ofTable = std::string_view(e.what()).starts_with(opt->cases + ":");
      const FileKind expected = opt->base.empty() ? FileKind::HostTable : FileKind::CaseTable;
      std::cerr << "zelbar sweep: " << e.what() << (ofTable ? otherKindNote(text.text, expected) : "") << "\n";
      return 2;
    }

    const InterruptWatch interrupt;  // from before the temporary exists until it is gone
    std::unique_ptr<SweepSink> sink;
    try {
      sink = std::make_unique<SweepSink>(opt->output);
    } catch (const io::WriteError& e) {
      std::cerr << "zelbar sweep: " << e.what() << "\n";
      return 2;
    }
    std::ostream& out = sink->stream();
    // The bar goes to a terminal only, and not onto rows written to it.
    const bool bar = ::isatty(STDERR_FILENO) && !sink->toTerminal();

    if (based) {
      based->locale = Locale::fromEnvironment();
      if (opt->warmStart) based->base.solver.warmStart = true;
    }
    const size_t rows = based ? based->rows.size() : table.rows.size();
    const CancelFlag* cancel = &interrupt.flag();
    const SweepRowRunner runRow =
        based ? SweepRowRunner([&](size_t i, SweepEngine& engine, const CancelFlag* stop) {
          return runBaseSweepRow(*based, i, engine, stop);
        })
              : SweepRowRunner([&](size_t i, SweepEngine& engine, const CancelFlag* stop) {
                  return runSweepRow(table, table.rows[i], engine, stop);
                });
    size_t failedRows = 0, rowsWritten = 0;
    try {
      writeCsvRecord(out, based ? baseSweepHeader(*based) : sweepHeader());
      std::unique_ptr<ProgressBar> progress = bar ? std::make_unique<ProgressBar>(rows, "rows") : nullptr;
      rowsWritten = runSweep(
          rows, runRow, opt->jobs,
          [&](SweepResult&& r) {
            if (r.failed) ++failedRows;
            writeCsvRecord(out, r.fields);
            if (!out) throw RowsNotWritten(sink->name() + ": cannot be written");
          },
          progress ? std::function<void(size_t)>([&](size_t done) { progress->show(done); })
                   : std::function<void(size_t)>(),
          0.1, cancel, based ? based->locale : Locale::invariant(),
          based && warmSweep(*based) ? cases::warmStartChain(rows) : 1);
      progress.reset();
      if (!outputWritten(out, "sweep", sink->name())) return 2;
      const bool complete = rowsWritten == rows;
      sink->finish(complete);
      if (!complete) {
        std::cerr << "zelbar sweep: interrupted: "
                  << (opt->output.empty() ? std::string("standard output") : sink->partialName()) << " holds the first "
                  << rowsWritten << " of " << rows << " rows\n";
        return interrupt.exitStatus();
      }
    } catch (const RowsNotWritten& e) {
      std::cerr << "zelbar sweep: " << e.what() << "\n";
      return 2;
    } catch (const io::WriteError& e) {
      std::cerr << "zelbar sweep: " << e.what() << "\n";
      return 2;
    }
    if (failedRows > 0) {
      std::cerr << "zelbar sweep: " << failedRows << " of " << rows << " rows failed\n";
      return 1;
    }
    return 0;
  };
}

}  // namespace zelbar::cli
