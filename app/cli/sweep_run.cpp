#include "sweep_run.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <optional>

#include "case/batch_runner.h"
#include "component/cls_zelbar.h"
#include "component/design_case.h"
#include "engine/engine.h"
#include "toolkit/errors.h"
#include "window_mode_inputs.h"

namespace zelbar::cli {

namespace {

constexpr double kSweepRph = 12;  // rev/h of a row without iRPH: one solver run, no speed search

std::string valueText(const PropertyValue& v) {
  if (const bool* b = std::get_if<bool>(&v)) return *b ? "TRUE" : "FALSE";
  if (const double* d = std::get_if<double>(&v)) return digits17Text(*d);
  return std::get<std::string>(v);
}

std::string errorText(int number, const std::string& description) {
  return std::to_string(number) + ": " + description;
}

template <class F>
bool failsWith(F&& step, std::string& error, int* number = nullptr) {
  try {
    step();
    return false;
  } catch (const RuntimeError& e) {
    error = errorText(e.number(), e.description());
    if (number) *number = e.number();
  } catch (const std::bad_alloc&) {
    error = errorText(err::kOutOfMemory, errorDescription(err::kOutOfMemory));
  } catch (...) {
    error = errorText(err::kInternalError, errorDescription(err::kInternalError));
  }
  return true;
}

// The row's warnings: with iDLL false the engine calculates its window's
// own case (in a fresh engine, the window's design fields), and the row's
// cells that this leaves unused are named: "iDLL false: ignored iSect1Ti
// iRPH".
std::string rowWarnings(const SweepTable& table, const SweepRow& row, const clsZelbar* host) {
  if (!host || host->iDLL) return {};
  std::string warning = "iDLL false";
  std::string ignored;
  for (size_t c = 0; c < table.columns.size(); ++c) {
    const PropertyInfo& p = *table.columns[c];
    if (!row.cells[c].empty() && ignoredInWindowMode(p, host->get(p.n))) ignored += std::string(" ") + p.name;
  }
  return ignored.empty() ? warning : warning + ": ignored" + ignored;
}

}  // namespace

std::vector<std::string> sweepHeader() {
  std::vector<std::string> header;
  for (char kind : {'i', 'o'})
    for (const PropertyInfo& p : clsZelbarProperties())
      if (p.name[0] == kind) header.emplace_back(p.name);
  header.emplace_back("cycles");
  header.emplace_back("error");
  header.emplace_back("warnings");
  return header;
}

SweepResult runSweepRow(const SweepTable& table, const SweepRow& row, const CancelFlag* cancel) {
  SweepEngine fresh;
  return runSweepRow(table, row, fresh, cancel);
}

SweepResult runSweepRow(const SweepTable& table, const SweepRow& row, SweepEngine& worker, const CancelFlag* cancel) {
  const std::array<PropertyInfo, 36>& properties = clsZelbarProperties();
  std::string error;
  int errorNumber = 0;
  std::unique_ptr<clsZelbar> host;
  // The host's start-up: the worker's started engine as a fresh process
  // leaves it, and its first object. A start-up that fails is tried again
  // for the next row, as a new process would.
  Engine* engine = nullptr;
  bool failed = failsWith(
      [&] {
        engine = &worker.fresh(cancel);
        host = std::make_unique<clsZelbar>(*engine);
        applyDesignCase(*host);
        host->iRPH = kSweepRph;
      },
      error, &errorNumber);
  // The row's inputs; a cell that is not a value keeps its text for the
  // output, and the first such cell is the row's error.
  std::vector<std::optional<std::string>> asWritten(properties.size());
  for (size_t c = 0; host && c < table.columns.size(); ++c) {
    const std::string& cell = row.cells[c];
    if (cell.empty()) continue;
    const PropertyInfo& p = *table.columns[c];
    std::string putError;
    if (failsWith([&] { host->put(p.n, cell); }, putError)) {
      asWritten[&p - properties.data()] = cell;
      if (!failed) error = putError + " (" + p.name + ")";
      failed = true;
    }
  }
  if (!failed) failed = failsWith([&] { host->Calculate(); }, error, &errorNumber);

  SweepResult result;
  result.failed = failed;
  result.cancelled = failed && errorNumber == err::kCancelled;
  for (size_t k = 0; k < properties.size(); ++k) {
    const PropertyInfo& p = properties[k];
    if (p.name[0] != 'i') continue;
    if (asWritten[k])
      result.fields.push_back(*asWritten[k]);
    else if (host)
      result.fields.push_back(valueText(host->get(p.n)));
    else
      result.fields.emplace_back();
  }
  for (const PropertyInfo& p : properties)
    if (p.name[0] == 'o') result.fields.push_back(failed ? std::string() : valueText(host->get(p.n)));
  result.fields.push_back(failed ? std::string() : std::to_string(engine->frmMain.solver.cycles));
  result.fields.push_back(error);
  result.fields.push_back(rowWarnings(table, row, host.get()));
  return result;
}

size_t runSweep(const SweepTable& table, unsigned jobs, const std::function<void(SweepResult&&)>& deliver,
                const std::function<void(size_t done)>& progress, double progressInterval,
                const CancelFlag* cancel) {
  return runSweep(
      table.rows.size(),
      [&](size_t i, SweepEngine& engine, const CancelFlag* stop) { return runSweepRow(table, table.rows[i], engine, stop); },
      jobs, deliver, progress, progressInterval, cancel);
}

size_t runSweep(size_t rows, const SweepRowRunner& runRow, unsigned jobs,
                const std::function<void(SweepResult&&)>& deliver, const std::function<void(size_t done)>& progress,
                double progressInterval, const CancelFlag* cancel, const Locale& engineLocale, size_t chain) {
  cases::BatchRunner runner(std::max(1u, jobs), engineLocale);
  return runner.run(
      rows,
      [&](size_t i, SweepEngine& engine, const CancelFlag* stop) -> std::optional<SweepResult> {
        SweepResult r = runRow(i, engine, stop);
        if (r.cancelled) return std::nullopt;  // stopped: not a result
        return r;
      },
      [&](size_t, SweepResult&& r) { deliver(std::move(r)); },
      {.progress = progress,
       .progressInterval = std::chrono::duration<double>(progressInterval),
       .cancel = cancel,
       .chain = chain});
}

}  // namespace zelbar::cli
