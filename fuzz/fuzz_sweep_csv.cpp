// The case table of `zelbar sweep`.
//
// Input: a case file. When it reads, its header and rows written back as CSV
// records read again as the same columns and cells. A cell that is a number
// survives its 17-digit text exactly.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "sweep_table.h"

namespace {

using zelbar::cli::SweepTable;
using zelbar::fuzz::fail;
using zelbar::fuzz::shown;

std::string written(const SweepTable& table) {
  std::ostringstream out;
  std::vector<std::string> header;
  for (const auto* column : table.columns) header.emplace_back(column->name);
  zelbar::cli::writeCsvRecord(out, header);
  for (const auto& row : table.rows) zelbar::cli::writeCsvRecord(out, row.cells);
  return out.str();
}

void checkDigits17(const std::string& cell) {
  if (cell.empty()) return;
  char* end = nullptr;
  const double value = std::strtod(cell.c_str(), &end);
  if (end != cell.c_str() + cell.size() || !std::isfinite(value)) return;
  const std::string text = zelbar::cli::digits17Text(value);
  if (text.find('.') == std::string::npos) fail("the 17-digit text " + shown(text) + " has no decimal point");
  if (std::strtod(text.c_str(), nullptr) != value)
    fail("the 17-digit text " + shown(text) + " of " + shown(cell) + " does not read back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  SweepTable table;
  try {
    table = zelbar::cli::parseSweepCsv(text, "cases.csv");
  } catch (const zelbar::cli::SweepFileError& e) {
    if (std::string_view(e.what()).substr(0, 9) != "cases.csv") fail("an error that does not name the file");
    return 0;
  }
  const std::string again = written(table);
  SweepTable reread;
  try {
    reread = zelbar::cli::parseSweepCsv(again, "again.csv");
  } catch (const zelbar::cli::SweepFileError& e) {
    fail("the table written back does not read: " + std::string(e.what()) + "\n" + shown(again));
  }
  if (reread.columns != table.columns) fail("the columns change when written back: " + shown(again));
  if (reread.rows.size() != table.rows.size())
    fail(std::to_string(table.rows.size()) + " rows become " + std::to_string(reread.rows.size()) +
         " when written back: " + shown(again));
  for (size_t r = 0; r < table.rows.size(); ++r) {
    const auto& before = table.rows[r].cells;
    const auto& after = reread.rows[r].cells;
    for (size_t c = 0; c < before.size(); ++c) {
      if (before[c] != after[c])
        fail("row " + std::to_string(r + 1) + " cell " + std::to_string(c + 1) + " " + shown(before[c]) + " becomes " +
             shown(after[c]));
      checkDigits17(before[c]);
    }
  }
  return 0;
}
