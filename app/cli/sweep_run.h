#pragma once
// The calculations of `zelbar sweep`: every row as a host in a fresh process
// makes it (a new engine with no stored settings, its start-up, one object,
// the row's inputs over the design case's, one Calculate), so that a row's
// result depends on nothing but the row; the rows shared out among worker
// threads. Each worker starts one engine and restores it from the snapshot
// of its start-up before every row, which gives the fresh process's result
// bit for bit at a fraction of a start-up's cost.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "case/case.h"
#include "sweep_table.h"
#include "toolkit/cancel.h"

namespace zelbar::cli {

// The output columns: every i-property, every o-property, "cycles",
// "error" and "warnings".
std::vector<std::string> sweepHeader();

// One row's output fields in the order of sweepHeader(). The inputs are the
// values used (a cell that is not a value of its property is given back as
// written); a failing row has empty outputs and cycles and its error as
// "number: description"; "warnings" names what the row asked for and did
// not get (the inputs that iDLL false leaves unused).
struct SweepResult {
  std::vector<std::string> fields;
  bool failed = false;
  bool cancelled = false;  // stopped by the cancellation flag: not a result
};

// A worker's engine: started on its first row, then restored from the
// snapshot of that start-up before every row.
using SweepEngine = cases::CaseEngine;

// One row on a worker's engine, and one row on an engine of its own.
// `cancel` (if set) stops the row's engine at its next cycle once it is set.
SweepResult runSweepRow(const SweepTable& table, const SweepRow& row, SweepEngine& worker,
                        const CancelFlag* cancel = nullptr);
SweepResult runSweepRow(const SweepTable& table, const SweepRow& row, const CancelFlag* cancel = nullptr);

// Runs every row of the table on `jobs` threads and hands each result to
// `deliver` in row order, on the calling thread, as soon as it and all rows
// before it are done. `progress` (if set) is called on the calling thread
// with the number of rows done, at least every `progressInterval` seconds
// while rows run and once at the end. An exception from `deliver` or
// `progress` stops the workers after their current rows and is passed on.
// Once `cancel` (if set) is set no row starts and the running ones stop at
// their next cycle; the rows delivered are then the finished rows before
// the first unfinished one. Returns the number of rows delivered.
size_t runSweep(const SweepTable& table, unsigned jobs, const std::function<void(SweepResult&&)>& deliver,
                const std::function<void(size_t done)>& progress = {}, double progressInterval = 0.1,
                const CancelFlag* cancel = nullptr);

// Row i's result on its worker's engine, stopping at `stop` (the batch's
// stop request, to be handed to the engine).
using SweepRowRunner = std::function<SweepResult(size_t i, SweepEngine& engine, const CancelFlag* stop)>;

// The same for `rows` rows of any kind, `runRow` giving each row's result
// on its worker's engine, whose texts are read and written by
// `engineLocale`. The rows run on the batch runner (case/batch_runner.h),
// handed out in chains of `chain` consecutive rows.
size_t runSweep(size_t rows, const SweepRowRunner& runRow, unsigned jobs,
                const std::function<void(SweepResult&&)>& deliver, const std::function<void(size_t done)>& progress = {},
                double progressInterval = 0.1, const CancelFlag* cancel = nullptr,
                const Locale& engineLocale = Locale::invariant(), size_t chain = 1);

}  // namespace zelbar::cli
