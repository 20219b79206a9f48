#include "sweep_base.h"

#include <algorithm>
#include <new>

#include "case/nearest_name.h"
#include "case_options.h"
#include "case_output.h"
#include "cli_common.h"
#include "file_kind.h"
#include "toolkit/errors.h"

namespace zelbar::cli {

BaseSweep parseBaseSweep(const std::string& baseFile, std::string_view table, const std::string& source,
                         const std::optional<std::string>& energyBalance) {
  BaseSweep sweep;
  sweep.source = source;
  try {
    sweep.base = withEnergyBalance(readCaseArgument(baseFile), energyBalance);
  } catch (const cases::CaseError& e) {
    throw SweepFileError(e.what() + otherKindNoteOf(baseFile, FileKind::CaseFile));
  }
  std::vector<CsvRecord> records = parseCsvRecords(table, source);
  if (records.empty()) throw SweepFileError(source + ": no header line");
  const CsvRecord& header = records.front();
  const std::string at = source + ":" + std::to_string(header.line) + ": ";
  for (const std::string& key : header.fields) {
    const auto& known = cases::caseKeys();
    if (key == "zelbar_case" || key == "units")
      throw SweepFileError(at + "column \"" + key + "\" cannot vary: the base case decides it");
    if (std::find(known.begin(), known.end(), key) == known.end()) {
      const auto nearest = nearestName(key, known);
      throw SweepFileError(at + "\"" + key + "\" is not a case key" +
                           (nearest ? " (did you mean \"" + *nearest + "\"?)" : ""));
    }
    if (std::find(sweep.keys.begin(), sweep.keys.end(), key) != sweep.keys.end())
      throw SweepFileError(at + "column \"" + key + "\" is given twice");
    sweep.keys.push_back(key);
  }
  for (size_t k = 1; k < records.size(); ++k) {
    CsvRecord& r = records[k];
    if (r.fields.size() > sweep.keys.size())
      throw SweepFileError(source + ":" + std::to_string(r.line) + ": " + std::to_string(r.fields.size()) +
                           " fields, but the header names " + std::to_string(sweep.keys.size()) + " columns");
    r.fields.resize(sweep.keys.size());
    sweep.rows.push_back(std::move(r));
  }
  return sweep;
}

namespace {
constexpr const char* kWarmStartKey = "solver.warm_start";
constexpr const char* kWarmStartedColumn = "warm_started";
}  // namespace

bool warmSweep(const BaseSweep& sweep) {
  return sweep.base.solver.warmStart ||
         std::find(sweep.keys.begin(), sweep.keys.end(), kWarmStartKey) != sweep.keys.end();
}

std::vector<std::string> baseSweepHeader(const BaseSweep& sweep) {
  std::vector<std::string> header = sweep.keys;
  for (const std::string& name : caseResultColumns()) header.push_back(name);
  if (warmSweep(sweep)) header.emplace_back(kWarmStartedColumn);
  return header;
}

SweepResult runBaseSweepRow(const BaseSweep& sweep, size_t i, const CancelFlag* cancel) {
  SweepEngine fresh(sweep.locale);
  return runBaseSweepRow(sweep, i, fresh, cancel);
}

SweepResult runBaseSweepRow(const BaseSweep& sweep, size_t i, SweepEngine& worker, const CancelFlag* cancel) {
  const CsvRecord& row = sweep.rows[i];
  const bool warm = warmSweep(sweep);
  SweepResult out;
  out.fields = row.fields;
  cases::RunResult result;
  auto fail = [&](const std::string& error) {
    out.failed = true;
    result = {};
    std::vector<std::string> fields = caseResultFields(result);
    fields.back() = error;
    for (std::string& f : fields) out.fields.push_back(std::move(f));
    if (warm) out.fields.emplace_back("false");
  };
  cases::Case c = sweep.base;
  try {
    for (size_t k = 0; k < sweep.keys.size(); ++k)
      if (!row.fields[k].empty()) cases::setCaseKey(c, sweep.keys[k], row.fields[k]);
    cases::checkCase(c);
  } catch (const cases::CaseError& e) {
    fail("line " + std::to_string(row.line) + ": " + e.what());
    return out;
  }
  try {
    const bool chained = warm && i % cases::warmStartChain(sweep.rows.size()) != 0;
    result = cases::runCase(worker, c, std::nullopt, cancel, false, chained);
  } catch (const RuntimeError& e) {  // the worker's start-up
    fail(std::to_string(e.number()) + ": " + e.description());
    out.cancelled = e.number() == err::kCancelled;
    return out;
  } catch (const std::bad_alloc&) {
    fail(std::to_string(err::kOutOfMemory) + ": " + errorDescription(err::kOutOfMemory));
    return out;
  } catch (...) {
    fail(std::to_string(err::kInternalError) + ": " + errorDescription(err::kInternalError));
    return out;
  }
  out.failed = result.error.has_value();
  out.cancelled = result.error && result.error->number == err::kCancelled;
  for (std::string& f : caseResultFields(result)) out.fields.push_back(std::move(f));
  if (warm) out.fields.emplace_back(result.warmStarted ? "true" : "false");
  return out;
}

}  // namespace zelbar::cli
