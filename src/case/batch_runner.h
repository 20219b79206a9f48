#pragma once
// The batch runner: many independent calculations shared out among worker
// threads, each worker with a case engine of its own. Every batch front end
// (the sweeps of the command line and of Python, speed curves, the points of
// a calibration, year runs, performance curves, the HTTP server) runs its
// items here and keeps only its own input and output.
//
//   cases::BatchRunner runner(jobs);
//   runner.run(cases.size(),
//       [&](size_t i, cases::CaseEngine& engine, const CancelFlag* stop) -> std::optional<Row> {
//         const cases::RunResult r = cases::runCase(engine, cases[i], {}, stop);
//         if (r.error && r.error->number == err::kCancelled) return std::nullopt;  // stopped: no result
//         return Row{...};
//       },
//       [&](size_t i, Row&& row) { write(row); },
//       {.progress = [&](size_t done) { bar.show(done); }, .cancel = &interrupt});
//
// The rules, the same for every batch:
// - Engines. A worker's engine is made and started on its first item and
//   kept for the runner's life, from one run to the next; `engine.fresh()`
//   (or runCase on it) sets it back to its start-up, or to the second
//   snapshot of the other unit system, before each item, so every item gives
//   bit for bit what it gives in a new process.
// - Workers. `jobs` engines side by side, the cores available when 0; a run
//   uses no more workers than it has items (chains of items, when chained).
// - Order. `deliver(i, result)` is called on the calling thread in item
//   order, as soon as item i and every item before it are done.
// - Progress. `progress(done)` (if set) is called on the calling thread with
//   the number of items done: at least every `progressInterval` while items
//   run, and once at the end with the number delivered.
// - Cancellation. The runner's stop request is handed to every item, which
//   passes it on to its engine (fresh(stop), runCase(..., stop)): once it is
//   set no item starts and the running ones stop at their solver's next
//   cycle. It is set when the caller's `cancel` is set, when `deliver` or
//   `progress` throws, when an item throws, and when the run ends. An item
//   that was stopped returns no result (std::nullopt); the run then ends
//   with the items finished before the first unfinished one.
// - Errors. An item reports its own failures in its result. An exception
//   that leaves an item fails the batch: the run stops, delivers the items
//   before it, and throws it once the workers have ended (the first in item
//   order). An exception of `deliver` or `progress` is thrown in the same
//   way, before any item's.
// run() returns the number of items delivered: all of them unless the run
// was cancelled. A runner runs one batch at a time.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "case/case.h"
#include "toolkit/cancel.h"
#include "toolkit/convert.h"

namespace zelbar::cases {

// The workers of `jobs` 0: the cores available, at least 1.
unsigned defaultBatchJobs();

struct BatchOptions {
  std::function<void(size_t done)> progress;           // on the calling thread
  std::chrono::duration<double> progressInterval{0.1};  // seconds between progress calls, at most
  const CancelFlag* cancel = nullptr;                   // the caller's stop request
  // Items handed out in chains of this many consecutive ones, each chain to
  // one worker that runs its items in order on its engine (an ordered batch
  // whose items start from the one before: cases::warmStartChain).
  size_t chain = 1;
};

class BatchRunner {
 public:
  // `jobs` workers (0: defaultBatchJobs()), whose engines read and write
  // their texts by `locale`.
  explicit BatchRunner(unsigned jobs = 0, const Locale& locale = Locale::invariant());
  ~BatchRunner();
  BatchRunner(const BatchRunner&) = delete;
  BatchRunner& operator=(const BatchRunner&) = delete;

  unsigned jobs() const { return static_cast<unsigned>(engines_.size()); }
  // Worker `index`'s engine (made, not started, on first use), for work on
  // the calling thread between runs.
  CaseEngine& engine(size_t index);

  // Runs `item(i, engine, stop)` for every i below `items`; each returns
  // std::optional<Result>. `deliver(i, Result&&)` takes the results.
  template <class Item, class Deliver>
  size_t run(size_t items, Item&& item, Deliver&& deliver, const BatchOptions& options = {}) {
    using Result = typename std::invoke_result_t<Item&, size_t, CaseEngine&, const CancelFlag*>::value_type;
    std::vector<std::optional<Result>> results(items);
    return runItems(
        items,
        [&](size_t i, CaseEngine& engine, const CancelFlag* stop) {
          results[i] = item(i, engine, stop);
          return results[i].has_value();
        },
        [&](size_t i) {
          Result r = std::move(*results[i]);
          results[i].reset();
          deliver(i, std::move(r));
        },
        options);
  }

 private:
  // The run with its results kept by the caller: `item` says whether it
  // gave one, `deliver(i)` hands item i's on.
  size_t runItems(size_t items, const std::function<bool(size_t, CaseEngine&, const CancelFlag*)>& item,
                  const std::function<void(size_t)>& deliver, const BatchOptions& options);

  Locale locale_;
  std::vector<std::unique_ptr<CaseEngine>> engines_;  // one a worker
  CancelFlag stop_{false};                            // the items' stop request
};

}  // namespace zelbar::cases
