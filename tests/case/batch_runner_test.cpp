// The batch runner's rules: results in item order whatever order the workers
// finish in, progress, engines kept from one run to the next, cancellation
// through the items' stop request, and the first failing item failing the
// batch after the items before it.
#include "case/batch_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zelbar::cases {
namespace {

// Waits (bounded) until `ready` holds; false when it never did.
template <class F>
bool waitFor(F ready) {
  for (int i = 0; i < 20000; ++i) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return false;
}

TEST(BatchRunner, DeliversInItemOrderOnTheCallingThreadAndKeepsItsEnginesBetweenRuns) {
  BatchRunner runner(2);
  std::atomic<bool> lastDone{false};
  std::vector<size_t> order;
  std::vector<size_t> progress;
  const std::thread::id caller = std::this_thread::get_id();
  auto item = [&](size_t i, CaseEngine& engine, const CancelFlag*) -> std::optional<size_t> {
    engine.fresh();  // started on the worker's first item
    // The first item finishes after the last, so results arrive out of order
    // (and each worker has had an item).
    if (i == 0 && !waitFor([&] { return lastDone.load(); })) return std::nullopt;
    if (i == 5) lastDone = true;
    return i * 10;
  };
  const size_t delivered = runner.run(
      6, item,
      [&](size_t i, size_t&& r) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        EXPECT_EQ(r, i * 10);
        order.push_back(i);
      },
      {.progress = [&](size_t done) { progress.push_back(done); }, .progressInterval = std::chrono::milliseconds(1)});
  EXPECT_EQ(delivered, 6u);
  EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2, 3, 4, 5}));
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 6u);

  // A second run on the same runner finds its workers' engines started.
  std::atomic<int> unstarted{0};
  runner.run(
      6,
      [&](size_t i, CaseEngine& engine, const CancelFlag*) -> std::optional<size_t> {
        if (!engine.started()) ++unstarted;
        return i;
      },
      [](size_t, size_t&&) {});
  EXPECT_EQ(unstarted.load(), 0);
}

TEST(BatchRunner, CancellingStopsTheRunningItemsAndStartsNoOther) {
  BatchRunner runner(2);
  CancelFlag cancel{false};
  BatchOptions options;
  options.cancel = &cancel;
  std::atomic<int> started{0};
  std::vector<size_t> order;
  const size_t delivered = runner.run(
      50,
      [&](size_t i, CaseEngine&, const CancelFlag* stop) -> std::optional<size_t> {
        ++started;
        if (i == 0) return i;
        // The others run until the stop request reaches them, as a solver would.
        if (!waitFor([&] { return stop->load(); })) ADD_FAILURE() << "item " << i << " was never stopped";
        return std::nullopt;
      },
      [&](size_t i, size_t&&) {
        order.push_back(i);
        cancel = true;
      },
      options);
  EXPECT_EQ(delivered, 1u);
  EXPECT_EQ(order, (std::vector<size_t>{0}));
  EXPECT_LE(started.load(), 3);  // the first, and at most one more on each worker
}

TEST(BatchRunner, TheFirstFailingItemFailsTheBatchAfterTheItemsBeforeIt) {
  BatchRunner runner(4);
  std::vector<size_t> order;
  EXPECT_THROW(runner.run(
                   40,
                   [&](size_t i, CaseEngine&, const CancelFlag*) -> std::optional<size_t> {
                     if (i == 7) throw std::runtime_error("item 7");
                     if (i == 9) throw std::logic_error("item 9");
                     return i;
                   },
                   [&](size_t i, size_t&&) { order.push_back(i); }),
               std::runtime_error);
  EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2, 3, 4, 5, 6}));

  // A delivery that fails stops the batch the same way.
  order.clear();
  EXPECT_THROW(runner.run(
                   40, [](size_t i, CaseEngine&, const CancelFlag*) -> std::optional<size_t> { return i; },
                   [&](size_t i, size_t&&) {
                     if (i == 3) throw std::runtime_error("output full");
                     order.push_back(i);
                   }),
               std::runtime_error);
  EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2}));
}

TEST(BatchRunner, AnEmptyBatchReportsNoneDone) {
  BatchRunner runner(2);
  std::vector<size_t> progress;
  EXPECT_EQ(runner.run(
                0, [](size_t i, CaseEngine&, const CancelFlag*) -> std::optional<size_t> { return i; },
                [](size_t, size_t&&) {}, {.progress = [&](size_t done) { progress.push_back(done); }}),
            0u);
  EXPECT_EQ(progress, (std::vector<size_t>{0}));
}

}  // namespace
}  // namespace zelbar::cases
