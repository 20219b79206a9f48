// The fit's inputs: its parameter list and its table of measured points.
//
// Input: the parameter list of --params (entries separated by commas) on the
// first line, then the points table. Each reads against the design case with
// the speed fixed, or is refused with a FitInputError naming --params or the
// table. What reads is sane: bounds finite, ordered, holding the start and
// no wider than the fit allows; weights from 0 to the largest; measured
// values finite; each point's case written reads back as the same case.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "case/case.h"
#include "fit/fit.h"
#include "fuzz_support.h"
#include "sweep_table.h"

namespace {

namespace fit = zelbar::fit;
using zelbar::fuzz::fail;
using zelbar::fuzz::shown;

const zelbar::cases::Case& base() {
  static const zelbar::cases::Case c = [] {
    zelbar::cases::Case b = zelbar::cases::designCase(zelbar::cases::UnitSystem::SI);
    b.rotor.search = false;
    return b;
  }();
  return c;
}

std::vector<std::string> entriesOf(std::string_view line) {
  std::vector<std::string> entries;
  for (size_t start = 0;;) {
    const size_t comma = line.find(',', start);
    entries.emplace_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) return entries;
    start = comma + 1;
  }
}

void checkParameters(std::string_view line) {
  std::vector<fit::Parameter> params;
  try {
    params = fit::parseParameters(entriesOf(line), base());
  } catch (const fit::FitInputError& e) {
    if (!std::string_view(e.what()).starts_with("--params")) fail("an error that does not name --params: " + std::string(e.what()));
    return;
  }
  for (const fit::Parameter& p : params) {
    if (!std::isfinite(p.low) || !std::isfinite(p.high) || !(p.low < p.high) || p.start < p.low || p.start > p.high)
      fail("bounds that do not hold the start: " + shown(line));
    if (p.high - p.low > fit::kMaxBoundsSpan * std::max(std::abs(p.start), 1.0)) fail("bounds too wide: " + shown(line));
  }
}

void checkPoints(std::string_view text) {
  fit::Table table;
  std::vector<fit::Point> points;
  try {
    std::vector<zelbar::cli::CsvRecord> records = zelbar::cli::parseCsvRecords(text, "points.csv");
    if (!records.empty()) table.header = std::move(records.front().fields);
    for (size_t i = 1; i < records.size(); ++i) table.rows.push_back({records[i].line, std::move(records[i].fields)});
    points = fit::readPoints(base(), table, "points.csv");
  } catch (const zelbar::cli::SweepFileError& e) {
    if (!std::string_view(e.what()).starts_with("points.csv")) fail("an error that does not name the table: " + std::string(e.what()));
    return;
  } catch (const fit::FitInputError& e) {
    if (!std::string_view(e.what()).starts_with("points.csv")) fail("an error that does not name the table: " + std::string(e.what()));
    return;
  }
  for (const fit::Point& p : points) {
    if (!(p.weight >= 0 && p.weight <= fit::kMaxWeight)) fail("a weight beyond its range: " + shown(text));
    for (const auto& m : p.measured)
      if (m && !std::isfinite(*m)) fail("a measured value that is not finite: " + shown(text));
    const std::string written = zelbar::cases::writeCase(p.input);
    try {
      if (!(zelbar::cases::parseCase(written, "point.json") == p.input)) fail("a point's case reads back as another");
    } catch (const zelbar::cases::CaseError& e) {
      fail("a point's case does not read back (" + std::string(e.what()) + "): " + shown(written));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t newline = text.find('\n');
  checkParameters(text.substr(0, newline));
  if (newline != std::string_view::npos) checkPoints(text.substr(newline + 1));
  return 0;
}
