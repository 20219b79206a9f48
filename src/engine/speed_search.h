#pragma once
// Speculative trials of the rotor speed search. The search's trial speeds
// are independent runs: each starts from the state the search began with,
// as long as the trials before it changed nothing that a calculation reads.
// A pool of worker engines runs the trials the search will probably ask
// for, in the order it would ask for them, each on a copy of the engine's
// values; the search then takes each trial's result in its own order: the
// values the trial leaves behind are set on the engine and the message
// boxes it showed are shown again, so every output, message and count is
// the one trial after trial gives. A result is only taken when the
// engine's values before the trial equal (in everything a calculation
// reads) the values the worker started from; otherwise, and for a trial
// that failed, the engine runs the trial itself.
//
// One worker (the default) is the plain sequential search. A worker is an
// engine of its own with headless services; it never touches the engine
// that owns the pool. Worker threads and engines are made on the first
// parallel search and kept for the owner's life.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/engine_snapshot.h"
#include "toolkit/services.h"
#include "window/trials_ahead.h"

namespace zelbar {

class Engine;

inline constexpr int kMaxSearchJobs = 64;        // bound of --search-jobs and SearchJobs
inline constexpr int kDefaultSearchJobsCap = 8;  // the default takes the cores available, at most this many

// The cores this process may run on (its affinity mask), at least 1.
int availableCores();
// The cores available, at most kDefaultSearchJobsCap: the default of the
// interactive front ends.
int defaultSearchJobs();
// A worker count as text (a whole number from 1 to kMaxSearchJobs), or
// `fallback` when it is absent (null or empty) or not such a number.
int searchJobsText(const char* text, int fallback);
// The SearchJobs value of the [Settings] section, as searchJobsText reads it.
int searchJobsSetting(const ui::SettingsStore& settings, int fallback);

class SearchPool final : public SpeculativeTrials {
 public:
  explicit SearchPool(Engine& owner);
  ~SearchPool();
  SearchPool(const SearchPool&) = delete;
  SearchPool& operator=(const SearchPool&) = delete;

  // Workers of the next searches, 1 to kMaxSearchJobs (clamped).
  void setJobs(int jobs);
  int jobs() const { return jobs_; }

  // A search on the owner: begin() takes the owner's values as the start of
  // every speculative trial, and the speeds the search will probably ask
  // for, most likely first (none, or 1 worker: every trial runs on the
  // owner); trial() leaves the owner as running `runOnOwner` (the trial at
  // `rph` on the owner) would; lastTrials() says the search has left its
  // upward part (no new speeds are started beyond those it asks for);
  // end() drops what is left.
  void begin(std::vector<double> order) override;
  void trial(double rph, const std::function<void()>& runOnOwner) override;
  void lastTrials() override;
  void end() override;

  // A message box a worker's trial showed, and the mouse pointer with it.
  struct Message {
    ui::MessageBoxCall call;
    int pointer = 0;
  };

 private:
  using Clock = std::chrono::steady_clock;
  struct Result {
    bool done = false;
    std::shared_ptr<const EngineSnapshot> base;  // the values the trial started from
    EngineSnapshot after;
    std::vector<Message> messages;
    std::exception_ptr error;
    Clock::duration took{};  // the worker's time for the trial
  };
  int jobIndex(double rph) const;
  void ensureWorkers();
  void work(int index);
  // The next job a worker may start, marked as started (under mutex_).
  bool takeJob(size_t& job);
  // Trials from `from` on start again from the owner's values.
  void rebase(size_t from);
  const EngineSnapshot& ownerValues();

  // The waits of the pool. Each stays awake for a while before it sleeps:
  // a thread woken from sleep can take a good part of a trial to run again,
  // and runs its first trials slower. All take and return mutex_ held by
  // `lock`.
  // Until the worker `index` has taken job `job` or the pool shuts down,
  // awake for the first kLinger.
  void waitForJob(std::unique_lock<std::mutex>& lock, int index, size_t& job);
  // Until a worker has stored a result, or `until`; awake for the first kWatchAwake.
  void watchForResults(std::unique_lock<std::mutex>& lock, Clock::time_point until);
  // A worker's lock, tried kLockTries times before it sleeps for it.
  void lockSoon(std::unique_lock<std::mutex>& lock);
  // The spins are a few times the time a sleeping thread here takes to run
  // again once woken (about 50 µs idle): long enough to catch a job or a
  // result that comes at once, short enough that threads left waiting after
  // a search cost next to nothing, and that on a busy machine the cores go
  // to work that runs instead of to spinning.
  static constexpr std::chrono::microseconds kLinger{200};
  static constexpr std::chrono::microseconds kWatchAwake{100};
  static constexpr int kLockTries = 100;
  std::atomic<unsigned> workSignal_{0};     // counts the changes that may give workers jobs
  std::atomic<unsigned> resultsStored_{0};  // counts the results the workers have stored

  Engine& owner_;
  int jobs_ = 1;
  bool active_ = false;
  bool lastTrials_ = false;
  std::vector<double> speeds_;  // job order
  std::shared_ptr<const EngineSnapshot> base_;  // where new trials start: the owner's values at the start or the last rebase
  std::unique_ptr<EngineSnapshot> ownerAfterFallback_;
  const EngineSnapshot* ownerNow_ = nullptr;  // the owner's values, when known

  std::mutex mutex_;
  std::condition_variable wake_, doneOne_;
  std::vector<Result> results_;  // by job, guarded by mutex_ while workers run
  std::vector<int> slotGeneration_;  // the base generation a job's result must come from
  enum Taken : char { kFree, kByWorker, kByOwner };
  std::vector<Taken> taken_;  // who started each job
  std::vector<Clock::time_point> startedAt_;  // when a worker started each job
  // A worker that takes longer than the last trial did by a quarter (its
  // core busy with other work, or slow to wake) is not waited for: the
  // owner runs the trial itself, as the sequential search would, and the
  // worker does not count as prompt.
  static constexpr std::chrono::duration<double> lagAllowance(Clock::duration lastTook) {
    return 1.25 * std::chrono::duration<double>(lastTook);
  }
  static constexpr Clock::duration kLagFloor = std::chrono::microseconds(200);
  Clock::duration lastTook_{};  // the time of the last trial the search took
  int generation_ = 0;
  const CancelFlag* cancel_ = nullptr;  // the owner's stop request
  // The workers' trials stop on it: set when a search ends with trials
  // still running, and when the owner's stop request is seen.
  CancelFlag abandon_{false};
  static constexpr std::chrono::milliseconds kStopPoll{5};  // how often a waiting owner looks at its stop request
  size_t nextJob_ = 0, limit_ = 0;
  int running_ = 0;
  int workersNow_ = 0;  // threads with a lower index take jobs
  // Workers that a search can count on. A worker that takes its first trial
  // of a search late (its core busy with other work, or no core free for
  // it) would only run trials the owner has run already: the next search
  // uses as many workers as started promptly in this one, and one more to
  // find out whether another core has come free. The cores of the affinity
  // mask other than the owner's bound them.
  int promptWorkers_ = kMaxSearchJobs;
  int promptThisSearch_ = 0;
  Clock::time_point searchStarted_{};
  Clock::duration trialEstimate_{};  // the mean time of the last search's trials
  Clock::duration trialsTime_{};
  int trialsTimed_ = 0;
  std::vector<char> startedThisSearch_;  // by worker: has taken a trial in this search
  static constexpr Clock::duration kPromptFloor = std::chrono::microseconds(300);
  bool shutdown_ = false;
  std::vector<std::thread> threads_;
};

// Everything of two snapshots that a trial of the speed search reads
// compares equal: what a trial always writes before it reads it (the
// speed, the results, the result labels, the solver's per-run values) is
// left out.
bool sameTrialInputs(const EngineSnapshot& a, const EngineSnapshot& b);

}  // namespace zelbar
