#pragma once
// The server's calculations: a fixed number of workers, each with a case
// engine of its own (one start-up, then the start-up's snapshot set back
// before every case, so each case gives what it gives in a new engine), and
// a bounded number of requests and jobs admitted at once.
//
// A request or job is a `Batch` of items (one case, the speeds of a curve,
// the rows of a sweep). The workers take items from the admitted batches in
// turn, so that a short request is not kept waiting behind a long sweep.
// A batch's time limit runs from its first item; once it is over, or the
// batch is cancelled, no further item starts and the running ones stop at
// their solver's next cycle.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "case/case.h"
#include "toolkit/cancel.h"

namespace zelbar::server {

// What a request or job computes: items run on the workers' engines, then
// one answer.
class Calculation {
 public:
  virtual ~Calculation() = default;
  virtual size_t items() const = 0;
  // Runs item `i` on a worker's engine; the solver stops at its next cycle
  // once `cancel` is set. Items run side by side on different workers.
  virtual void run(size_t i, cases::CaseEngine& engine, const CancelFlag& cancel) = 0;
};

class Batch {
 public:
  Batch(std::shared_ptr<Calculation> calculation, std::chrono::milliseconds timeLimit);

  Calculation& calculation() { return *calculation_; }
  // Asks the batch to stop: no item starts, the running ones stop at their
  // next cycle.
  void cancel() { cancel_ = true; }
  bool cancelRequested() const { return cancel_; }
  bool timedOut() const { return timedOut_; }
  std::chrono::milliseconds timeLimit() const { return timeLimit_; }

  // True once every item ran or was left out after a stop; waits at most
  // `wait` for it.
  bool waitFor(std::chrono::milliseconds wait);
  bool finished() const;
  size_t done() const { return done_; }
  size_t total() const { return total_; }
  bool started() const { return started_; }
  // The first item that failed by an exception it did not handle, as text.
  std::string fault() const;

  // Called once, on the worker that ends the batch (or the pool that refuses
  // or drops it), after the batch counts as finished.
  std::function<void()> onFinished;

 private:
  friend class CalculationPool;
  std::shared_ptr<Calculation> calculation_;
  std::chrono::milliseconds timeLimit_;
  size_t total_;
  CancelFlag cancel_{false};
  std::atomic<bool> timedOut_{false};
  std::atomic<size_t> done_{0};
  // Guarded by the pool's mutex.
  size_t next_ = 0, running_ = 0;
  std::atomic<bool> started_{false};
  std::chrono::steady_clock::time_point deadline_;
  // Guarded by `m_`.
  mutable std::mutex m_;
  std::condition_variable ended_;
  bool finished_ = false;
  std::string fault_;
};

class CalculationPool {
 public:
  // `workers` engines (0: the cores available); at most `workers` +
  // `waiting` batches admitted at once.
  CalculationPool(unsigned workers, size_t waiting);
  ~CalculationPool();  // cancels what is admitted and joins the workers
  CalculationPool(const CalculationPool&) = delete;
  CalculationPool& operator=(const CalculationPool&) = delete;

  // Admits the batch, or returns false when as many as the pool takes are
  // admitted already (the caller answers "busy").
  bool submit(const std::shared_ptr<Batch>& batch);

  // Cancels every batch admitted, and refuses any more.
  void close();

  unsigned workers() const { return static_cast<unsigned>(threads_.size()); }
  size_t capacity() const { return capacity_; }
  size_t admitted() const;

 private:
  void work();
  void watch();
  void finish(const std::shared_ptr<Batch>& batch);

  size_t capacity_;
  mutable std::mutex m_;
  std::condition_variable wake_, watchWake_;
  std::deque<std::shared_ptr<Batch>> queue_;     // batches with items to hand out, in turn
  std::vector<std::shared_ptr<Batch>> admitted_;  // every batch not finished
  bool stopping_ = false;
  bool closed_ = false;
  std::vector<std::thread> threads_;
  std::thread watcher_;
};

}  // namespace zelbar::server
