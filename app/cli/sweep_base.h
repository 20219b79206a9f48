#pragma once
// `zelbar sweep --base CASE.json TABLE.csv`: a table whose header names
// dotted case keys ("process.temperature", "model.parameters.rate_constant");
// each row sets those keys of the base case, in its units (an empty cell
// keeps the base case's value), and runs as `zelbar run` runs a case, on its
// worker's case engine: as in an engine of its own, without its start-up.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "case/case.h"
#include "sweep_run.h"
#include "sweep_table.h"

namespace zelbar::cli {

struct BaseSweep {
  cases::Case base;
  std::vector<std::string> keys;  // the table's columns
  std::vector<CsvRecord> rows;    // as many fields as keys
  std::string source;             // the table's name
  Locale locale = Locale::invariant();  // the engines'
};

// Whether rows may start warm: the base case or a column asks for it. Its
// rows then run in chains (cases::warmStartChain), each row after the first
// of its chain from the matrix the row before converged to, and the table
// says in a last column, "warm_started", which rows did.
bool warmSweep(const BaseSweep& sweep);

// Reads the base case and the table; an unusable one raises SweepFileError
// naming it (and the line of a bad header or record).
// `energyBalance` (when given) replaces the base case's cell step.
BaseSweep parseBaseSweep(const std::string& baseFile, std::string_view table, const std::string& source,
                         const std::optional<std::string>& energyBalance = {});

// The table's keys, then the result columns of `zelbar run --format csv`
// (and "warm_started" in a warm sweep).
std::vector<std::string> baseSweepHeader(const BaseSweep& sweep);

// Row `i` run on a worker's engine (made with the sweep's locale), and on an
// engine of its own. A cell that is not a value of its key fails the row
// with the error "line N: ..." and leaves its outputs empty.
// `cancel` (if set) stops the row's engine at its next cycle once it is set.
SweepResult runBaseSweepRow(const BaseSweep& sweep, size_t i, SweepEngine& worker, const CancelFlag* cancel = nullptr);
SweepResult runBaseSweepRow(const BaseSweep& sweep, size_t i, const CancelFlag* cancel = nullptr);

}  // namespace zelbar::cli
