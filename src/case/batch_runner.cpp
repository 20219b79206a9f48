#include "case/batch_runner.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace zelbar::cases {

namespace {

using Clock = std::chrono::steady_clock;

// How often a waiting caller looks at its stop request when it gave one.
constexpr std::chrono::milliseconds kCancelPoll{10};

enum class Outcome : char { kPending, kResult, kStopped, kFailed };

}  // namespace

unsigned defaultBatchJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

BatchRunner::BatchRunner(unsigned jobs, const Locale& locale)
    : locale_(locale), engines_(jobs == 0 ? defaultBatchJobs() : jobs) {}

BatchRunner::~BatchRunner() = default;

CaseEngine& BatchRunner::engine(size_t index) {
  std::unique_ptr<CaseEngine>& e = engines_.at(index);
  if (!e) e = std::make_unique<CaseEngine>(locale_);
  return *e;
}

size_t BatchRunner::runItems(size_t items, const std::function<bool(size_t, CaseEngine&, const CancelFlag*)>& item,
                             const std::function<void(size_t)>& deliver, const BatchOptions& options) {
  stop_ = false;
  std::vector<Outcome> outcomes(items, Outcome::kPending);  // guarded by mutex
  std::vector<std::exception_ptr> faults(items);            // guarded by mutex
  std::mutex mutex;
  std::condition_variable changed;
  std::atomic<size_t> next{0};  // the next chain to hand out
  size_t done = 0;  // guarded by mutex
  const size_t chain = std::max<size_t>(1, options.chain);
  const size_t chains = (items + chain - 1) / chain;
  const size_t workerCount = std::min<size_t>(engines_.size(), chains);
  size_t working = workerCount;  // workers not yet ended, guarded by mutex
  auto stopping = [&] {
    return stop_.load(std::memory_order_relaxed) ||
           (options.cancel && options.cancel->load(std::memory_order_relaxed));
  };

  auto runItem = [&](size_t i, size_t worker) {
    Outcome outcome;
    std::exception_ptr fault;
    try {
      outcome = item(i, engine(worker), &stop_) ? Outcome::kResult : Outcome::kStopped;
    } catch (...) {
      fault = std::current_exception();
      outcome = Outcome::kFailed;
      stop_ = true;
    }
    {
      std::lock_guard lock(mutex);
      outcomes[i] = outcome;
      faults[i] = std::move(fault);
      ++done;
    }
    changed.notify_all();
  };
  auto work = [&](size_t worker) {
    for (size_t k; !stopping() && (k = next.fetch_add(1)) < chains;)
      for (size_t i = k * chain; i < std::min(items, (k + 1) * chain) && !stopping(); ++i) runItem(i, worker);
    {
      std::lock_guard lock(mutex);
      --working;
    }
    changed.notify_all();
  };

  // The workers are stopped and joined however this function is left.
  struct Workers {
    CancelFlag& stop;
    std::vector<std::thread> threads;
    ~Workers() {
      stop = true;
      for (std::thread& t : threads) t.join();
    }
  } workers{stop_, {}};
  for (size_t w = 0; w < workerCount; ++w) workers.threads.emplace_back(work, w);

  const auto interval = std::chrono::duration_cast<Clock::duration>(options.progressInterval);
  const Clock::duration wait = options.cancel ? std::min<Clock::duration>(interval, kCancelPoll) : interval;
  std::exception_ptr callerFault;  // from deliver or progress
  size_t delivered = 0;
  try {
    Clock::time_point lastProgress{};
    bool reported = false;
    for (size_t i = 0; i < items; ++i) {
      {
        std::unique_lock lock(mutex);
        while (outcomes[i] == Outcome::kPending && working > 0) {
          if (options.cancel && options.cancel->load(std::memory_order_relaxed)) stop_ = true;
          if (options.progress && (!reported || Clock::now() - lastProgress >= interval)) {
            const size_t doneNow = done;
            lock.unlock();
            options.progress(doneNow);
            lastProgress = Clock::now();
            reported = true;
            lock.lock();
            continue;
          }
          changed.wait_for(lock, wait);
        }
        // A stopped or failed item, or one no worker took: the run ends here.
        if (outcomes[i] != Outcome::kResult) break;
      }
      deliver(i);
      ++delivered;
    }
    if (options.progress) options.progress(delivered);
  } catch (...) {
    callerFault = std::current_exception();
  }

  // The workers' ends make every outcome final.
  stop_ = true;
  for (std::thread& t : workers.threads) t.join();
  workers.threads.clear();
  if (callerFault) std::rethrow_exception(callerFault);
  for (const std::exception_ptr& fault : faults)
    if (fault) std::rethrow_exception(fault);
  return delivered;
}

}  // namespace zelbar::cases
