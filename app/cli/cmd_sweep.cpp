// `zelbar sweep CASES.csv [-o OUT.csv] [-j N]`: one host calculation per row
// of a case table, each in an engine of its own, on N threads side by side.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "commands.h"
#include "sweep_run.h"
#include "sweep_table.h"

namespace zelbar::cli {

namespace {

constexpr int kBarWidth = 40;                         // characters
constexpr std::chrono::milliseconds kBarRefresh{100};

// A progress bar on a terminal, redrawn in place.
class ProgressBar {
 public:
  explicit ProgressBar(size_t total) : total_(total) {}
  ~ProgressBar() {
    if (drawn_) std::fputs("\n", stderr);
  }

  void show(size_t done) {
    const auto now = std::chrono::steady_clock::now();
    if (drawn_ && done != total_ && (done == last_ || now - lastDrawn_ < kBarRefresh)) return;
    const size_t filled = total_ == 0 ? kBarWidth : done * kBarWidth / total_;
    std::string bar(filled, '#');
    bar.resize(kBarWidth, '.');
    std::fprintf(stderr, "\r[%s] %3zu%% %zu/%zu rows", bar.c_str(), total_ == 0 ? 100 : done * 100 / total_, done,
                 total_);
    std::fflush(stderr);
    drawn_ = true;
    last_ = done;
    lastDrawn_ = now;
  }

 private:
  size_t total_;
  size_t last_ = 0;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point lastDrawn_;
};

unsigned defaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

}  // namespace

Action addSweep(CLI::App& app) {
  auto* sub = app.add_subcommand(
      "sweep", "Calculate every row of a case table (CSV) as a host in a fresh process would, on N threads");
  struct Options {
    std::string cases;
    std::string output;
    unsigned jobs = defaultJobs();
  };
  auto opt = std::make_shared<Options>();
  sub->add_option("cases", opt->cases,
                  "CSV file; the header names i-properties of clsZelbar, missing columns and empty cells take "
                  "the design case")
      ->required();
  sub->add_option("-o,--output", opt->output, "Output CSV file (default: standard output)");
  sub->add_option("-j,--jobs", opt->jobs, "Engines working side by side (default: the number of cores)")
      ->check(CLI::PositiveNumber);
  return [opt]() {
    SweepTable table;
    try {
      std::ifstream in(opt->cases, std::ios::binary);
      if (!in) throw SweepFileError(opt->cases + ": cannot be read");
      std::ostringstream text;
      text << in.rdbuf();
      table = parseSweepCsv(text.str(), opt->cases);
    } catch (const SweepFileError& e) {
      std::cerr << "zelbar sweep: " << e.what() << "\n";
      return 2;
    }

    std::ofstream file;
    if (!opt->output.empty()) {
      file.open(opt->output, std::ios::binary | std::ios::trunc);
      if (!file) {
        std::cerr << "zelbar sweep: " << opt->output << ": cannot be written\n";
        return 2;
      }
    }
    std::ostream& out = opt->output.empty() ? std::cout : file;
    // The bar goes to a terminal only, and not onto rows written to it.
    const bool bar = ::isatty(STDERR_FILENO) && !(opt->output.empty() && ::isatty(STDOUT_FILENO));

    size_t failedRows = 0;
    writeCsvRecord(out, sweepHeader());
    {
      std::unique_ptr<ProgressBar> progress = bar ? std::make_unique<ProgressBar>(table.rows.size()) : nullptr;
      runSweep(
          table, opt->jobs,
          [&](SweepResult&& r) {
            if (r.failed) ++failedRows;
            writeCsvRecord(out, r.fields);
          },
          progress ? std::function<void(size_t)>([&](size_t done) { progress->show(done); })
                   : std::function<void(size_t)>());
    }
    out.flush();
    if (!out) {
      std::cerr << "zelbar sweep: " << (opt->output.empty() ? "standard output" : opt->output)
                << ": writing failed\n";
      return 2;
    }
    if (failedRows > 0) {
      std::cerr << "zelbar sweep: " << failedRows << " of " << table.rows.size() << " rows failed\n";
      return 1;
    }
    return 0;
  };
}

}  // namespace zelbar::cli
