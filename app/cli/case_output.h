#pragma once
// What `zelbar run` and `zelbar sweep --base` print of a case run: the
// results as CSV fields, the warnings as one text, the table for reading.
#include <ostream>
#include <string>
#include <vector>

#include "case/case.h"

namespace zelbar::cli {

// The names of the result columns: the flattened results, then
// "evaluations", "cycles", "warnings" and "error".
std::vector<std::string> caseResultColumns();
// The fields of those columns for one run (full precision; empty where a
// value is missing).
std::vector<std::string> caseResultFields(const cases::RunResult& r);

// A case's inputs, warnings and results for reading.
void printCaseTable(std::ostream& os, const std::string& file, const cases::RunResult& r);

}  // namespace zelbar::cli
