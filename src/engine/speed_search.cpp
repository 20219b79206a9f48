#include "engine/speed_search.h"

#include <sched.h>

#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "toolkit/convert.h"

namespace zelbar {

int availableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int defaultSearchJobs() { return std::clamp(availableCores(), 1, kDefaultSearchJobsCap); }

int searchJobsText(const char* text, int fallback) {
  const std::string t = text ? text : "";
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (t.empty() || t.size() > 3 || !std::all_of(t.begin(), t.end(), digit)) return fallback;
  const int jobs = std::stoi(t);
  return jobs >= 1 && jobs <= kMaxSearchJobs ? jobs : fallback;
}

int searchJobsSetting(const ui::SettingsStore& settings, int fallback) {
  return searchJobsText(settings.get("Zelbar", "Settings", "SearchJobs", "").c_str(), fallback);
}

namespace {

// A trial reads everything of the engine but its outputs; these are
// cleared in copies so that the rest compares in one go.
ModelState inputsOf(const ModelState& s, bool sect2WiFromHost) {
  ModelState in = s;
  in.RPH = 0;
  in.Sect1Tout = in.Sect1Wout = in.Sect2Tout = in.Sect2Wout = in.Sect3Tout = in.Sect3Wout = 0;
  in.DewPtTemp = {};
  in.Sect1DeltaP = in.Sect2DeltaP = in.Sect3DeltaP = 0;
  in.Wbalance = in.Tbalance = in.Hbalance = 0;
  in.PassTout = in.PassWout = 0;
  in.HotInletW = 0;
  if (sect2WiFromHost) in.Sect2Wi = 0;  // the driver sets it from the host's value first
  return in;
}

bool sameSorbent(const sorbent::SorbentParams& a, const sorbent::SorbentParams& b) {
  return a.MaxLoading == b.MaxLoading && a.FreundlichN == b.FreundlichN && a.SepFactor == b.SepFactor &&
         a.IsoFactor == b.IsoFactor && a.DesFract == b.DesFract && a.IsoShape == b.IsoShape &&
         a.AdsHeatFactor == b.AdsHeatFactor && a.SegRH == b.SegRH && a.SegW == b.SegW;
}

bool sameLimits(const RangeLimits& a, const RangeLimits& b) {
  const auto fields = [](const RangeLimits& l) {
    return std::array{l.Sect1TiMin, l.Sect1TiMax, l.Sect1WiMin, l.Sect1WiMax, l.Sect2TiMin, l.Sect2TiMax,
                      l.Sect2WiMin, l.Sect2WiMax, l.Sect3TiMin, l.Sect3TiMax, l.Sect3WiMin, l.Sect3WiMax,
                      l.VelMin,     l.VelMax,     l.RPHMin,     l.RPHMax,     l.DepthMin,   l.DepthMax};
  };
  return fields(a) == fields(b);
}

// Labels show results and a button's caption and colour whether results
// are due: a trial writes every one it shows, and no calculation reads them.
bool sameWindowInputs(const ui::WindowValues& a, const ui::WindowValues& b) {
  if (a.controls.size() != b.controls.size()) return false;
  for (size_t i = 0; i < a.controls.size(); ++i) {
    const ui::ControlValues &x = a.controls[i], &y = b.controls[i];
    if (x == y) continue;
    const bool label = x.kind == ui::Kind::Label, button = x.kind == ui::Kind::CommandButton;
    if (!label && !button) return false;
    ui::ControlValues xs = x;
    xs.text = y.text;
    if (button) xs.backColor = y.backColor;
    if (!(xs == y)) return false;
  }
  return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height &&
         a.caption == b.caption && a.state == b.state && a.shown == b.shown && a.loaded == b.loaded &&
         a.focused == b.focused;
}

// Whether results are due (CalcNeeded) is set by every trial at its end.
bool sameVariables(const EngineWindowVariables& a, const EngineWindowVariables& b) {
  return a.CpAir == b.CpAir && a.CpVapor == b.CpVapor && a.CpMatrix == b.CpMatrix && a.MolRatio == b.MolRatio &&
         sameSorbent(a.sorbent, b.sorbent) && a.RhoMatrix == b.RhoMatrix &&
         a.Elevation == b.Elevation && sameLimits(a.limits, b.limits) && a.keepSect2Wi == b.keepSect2Wi &&
         a.componentPurgeFeedback == b.componentPurgeFeedback && a.componentSect2Wi == b.componentSect2Wi &&
         a.VelCalcNeeded == b.VelCalcNeeded && a.CopyForExcel == b.CopyForExcel &&
         a.PrevSect3Fract == b.PrevSect3Fract && a.AirVolume == b.AirVolume && a.RotorDiam == b.RotorDiam &&
         a.AvailArea == b.AvailArea && a.VelFract2 == b.VelFract2 && a.VelFract3 == b.VelFract3 &&
         a.CalcVelocity == b.CalcVelocity && a.handlerDepth == b.handlerDepth;
}

bool sameSolverSettings(const RotorSolver& a, const RotorSolver& b) {
  return a.cellIterations() == b.cellIterations() && a.Kp == b.Kp && a.K3 == b.K3 && a.RHmin3 == b.RHmin3 &&
         a.maxCycles == b.maxCycles && a.TimeSteps == b.TimeSteps && a.DepthCells == b.DepthCells;
}

}  // namespace

bool sameTrialInputs(const EngineSnapshot& a, const EngineSnapshot& b) {
  const bool sect2WiFromHost = a.state.DLLMode && a.variables.componentPurgeFeedback;
  const Locale &la = a.locale, &lb = b.locale;
  return inputsOf(a.state, sect2WiFromHost) == inputsOf(b.state, sect2WiFromHost) &&
         a.calculating == b.calculating && sameVariables(a.variables, b.variables) &&
         sameSolverSettings(a.solver.get(), b.solver.get()) && sameWindowInputs(a.frmMain, b.frmMain) &&
         a.frmOverride == b.frmOverride && a.openForms == b.openForms && a.mousePointer == b.mousePointer &&
         la.decimalSeparator == lb.decimalSeparator && la.groupingSeparator == lb.groupingSeparator &&
         la.shortDatePattern == lb.shortDatePattern && a.title == b.title;
}

namespace {

// A worker's message box: records each message with the mouse pointer the
// engine showed at that moment, and answers OK.
class WorkerMessageBox : public ui::MessageBoxService {
 public:
  explicit WorkerMessageBox(std::vector<SearchPool::Message>& shown) : shown_(shown) {}
  void attach(const ui::Application& app) { app_ = &app; }
  int show(const ui::MessageBoxCall& call) override {
    shown_.push_back({call, app_ ? app_->screen.mousePointer() : ui::kDefaultPointer});
    return ui::kAnswerOk;
  }

 private:
  std::vector<SearchPool::Message>& shown_;
  const ui::Application* app_ = nullptr;
};

}  // namespace

SearchPool::SearchPool(Engine& owner) : owner_(owner) {}

SearchPool::~SearchPool() {
  {
    std::lock_guard lock(mutex_);
    shutdown_ = true;
    limit_ = nextJob_;
    abandon_.store(true);
    workSignal_.fetch_add(1, std::memory_order_release);
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void SearchPool::setJobs(int jobs) { jobs_ = std::clamp(jobs, 1, kMaxSearchJobs); }

int SearchPool::jobIndex(double rph) const {
  const auto it = std::find(speeds_.begin(), speeds_.end(), rph);
  return it == speeds_.end() ? -1 : static_cast<int>(it - speeds_.begin());
}

void SearchPool::ensureWorkers() {
  while (static_cast<int>(threads_.size()) < jobs_) {
    const int index = static_cast<int>(threads_.size());
    threads_.emplace_back([this, index] { work(index); });
  }
}

void SearchPool::work(int index) {
  std::vector<Message> shown;
  WorkerMessageBox messageBox(shown);
  std::unique_ptr<Engine> engine;  // this worker's own, made on its first trial
  std::unique_lock lock(mutex_);
  for (;;) {
    size_t job = 0;
    waitForJob(lock, index, job);
    if (shutdown_) return;
    const double rph = speeds_[job];
    const std::shared_ptr<const EngineSnapshot> base = base_;
    const int generation = generation_;
    ++running_;
    const Clock::time_point started = Clock::now();
    startedAt_[job] = started;
    if (!startedThisSearch_[index]) {
      startedThisSearch_[index] = 1;
      if (started - searchStarted_ <= std::max(kPromptFloor, trialEstimate_ / 2)) ++promptThisSearch_;
    }
    lock.unlock();
    Result r;
    r.base = base;
    try {
      if (!engine) {
        engine = std::make_unique<Engine>();
        engine->app.messageBox = &messageBox;
        messageBox.attach(engine->app);
      }
      restore(*engine, *base);
      engine->frmMain.solver.cancel = &abandon_;
      shown.clear();
      engine->frmMain.runTrial(rph);
      r.after = takeSnapshot(*engine);
    } catch (...) {
      r.error = std::current_exception();
    }
    r.messages = std::move(shown);
    shown.clear();
    r.took = Clock::now() - started;
    r.done = true;
    lockSoon(lock);
    // A trial from a base that a rebase has replaced for this speed is dropped.
    if (slotGeneration_[job] == generation) results_[job] = std::move(r);
    resultsStored_.fetch_add(1, std::memory_order_release);
    --running_;
    doneOne_.notify_all();
  }
}

bool SearchPool::takeJob(size_t& job) {
  while (nextJob_ < limit_ && taken_[nextJob_] != kFree) ++nextJob_;
  if (nextJob_ >= limit_) return false;
  job = nextJob_++;
  taken_[job] = kByWorker;
  return true;
}

void SearchPool::begin(std::vector<double> order) {
  active_ = jobs_ > 1 && !order.empty();
  if (!active_) return;
  lastTrials_ = false;
  {
    // Workers still busy with the last search's leftovers finish first.
    std::unique_lock lock(mutex_);
    doneOne_.wait(lock, [&] { return running_ == 0; });
    abandon_.store(false);
    speeds_ = std::move(order);
    results_.assign(speeds_.size(), Result{});
    slotGeneration_.assign(speeds_.size(), 0);
    taken_.assign(speeds_.size(), kFree);
    startedAt_.assign(speeds_.size(), Clock::time_point{});
    lastTook_ = {};
    // The first trial the search asks for runs on the owner, which is awake
    // already, while the workers take the trials after it.
    taken_[0] = kByOwner;
    generation_ = 0;
    base_ = std::make_shared<const EngineSnapshot>(takeSnapshot(owner_));
    ownerNow_ = base_.get();
    nextJob_ = 0;
    workersNow_ = std::min({jobs_, availableCores() - 1, promptWorkers_ + 1});
    promptThisSearch_ = 0;
    startedThisSearch_.assign(static_cast<size_t>(jobs_), 0);
    trialsTime_ = {};
    trialsTimed_ = 0;
    searchStarted_ = Clock::now();
    cancel_ = owner_.frmMain.solver.cancel;
    limit_ = std::min(speeds_.size(), static_cast<size_t>(jobs_));
    workSignal_.fetch_add(1, std::memory_order_release);
  }
  ensureWorkers();
  wake_.notify_all();
}

void SearchPool::rebase(size_t from) {
  auto base = std::make_shared<const EngineSnapshot>(ownerValues());
  {
    std::lock_guard lock(mutex_);
    ++generation_;
    base_ = std::move(base);
    for (size_t k = from; k < speeds_.size(); ++k) {
      results_[k] = Result{};
      slotGeneration_[k] = generation_;
      taken_[k] = kFree;
    }
    nextJob_ = std::min(nextJob_, from);
    limit_ = std::min(speeds_.size(), std::max(limit_, from + static_cast<size_t>(jobs_)));
    workSignal_.fetch_add(1, std::memory_order_release);
  }
  wake_.notify_all();
}

void SearchPool::lastTrials() { lastTrials_ = true; }

namespace {

// Releases `lock`, yields until `counter` moves on from `seen` or `until`,
// and takes `lock` again.
void watchCounter(std::unique_lock<std::mutex>& lock, const std::atomic<unsigned>& counter, unsigned seen,
                  std::chrono::steady_clock::time_point until) {
  lock.unlock();
  while (counter.load(std::memory_order_acquire) == seen && std::chrono::steady_clock::now() < until)
    std::this_thread::yield();
  lock.lock();
}

}  // namespace

// A worker out of jobs stays awake a while for the next ones: within a
// search more come as the search goes on, and a host or script that runs
// searches one after another starts the next within milliseconds.
void SearchPool::waitForJob(std::unique_lock<std::mutex>& lock, int index, size_t& job) {
  const auto ready = [&] { return shutdown_ || (index < workersNow_ && takeJob(job)); };
  const Clock::time_point awakeUntil = Clock::now() + kLinger;
  while (!ready()) {
    if (Clock::now() >= awakeUntil) {
      wake_.wait(lock, ready);
      return;
    }
    watchCounter(lock, workSignal_, workSignal_.load(std::memory_order_acquire), awakeUntil);
  }
}

// The owner waits for a trial of a fraction of a millisecond awake; longer
// waits (trials of heavy cases) sleep after the first milliseconds.
void SearchPool::watchForResults(std::unique_lock<std::mutex>& lock, Clock::time_point until) {
  const unsigned seen = resultsStored_.load(std::memory_order_acquire);
  watchCounter(lock, resultsStored_, seen, std::min(until, Clock::now() + kWatchAwake));
  if (resultsStored_.load(std::memory_order_acquire) == seen) doneOne_.wait_until(lock, until);
}

// A worker with a result takes the lock as soon as it is free.
void SearchPool::lockSoon(std::unique_lock<std::mutex>& lock) {
  for (int i = 0; i < kLockTries; ++i) {
    if (lock.try_lock()) return;
    std::this_thread::yield();
  }
  lock.lock();
}

const EngineSnapshot& SearchPool::ownerValues() {
  if (!ownerNow_) {
    ownerAfterFallback_ = std::make_unique<EngineSnapshot>(takeSnapshot(owner_));
    ownerNow_ = ownerAfterFallback_.get();
  }
  return *ownerNow_;
}

void SearchPool::trial(double rph, const std::function<void()>& runOnOwner) {
  const int job = active_ ? jobIndex(rph) : -1;
  if (job < 0) {
    runOnOwner();
    ownerNow_ = nullptr;
    return;
  }
  const size_t j = static_cast<size_t>(job);
  Result* r = nullptr;
  bool runHere = false;
  {
    std::unique_lock lock(mutex_);
    const size_t ahead = lastTrials_ ? 1 : 1 + 2 * static_cast<size_t>(jobs_);
    const size_t limit = std::min(speeds_.size(), std::max(limit_, j + ahead));
    if (limit > limit_) {
      limit_ = limit;
      workSignal_.fetch_add(1, std::memory_order_release);
      wake_.notify_all();
    }
    // A trial no worker has started runs here at once, instead of waiting
    // for a worker (and again when the search repeats it); so does one
    // asked for after the owner's stop request, which stops it as it would
    // stop a trial of the sequential search.
    const bool stopRequested = cancel_ && cancel_->load(std::memory_order_relaxed);
    if (stopRequested) abandon_.store(true);
    if (taken_[j] != kByWorker || stopRequested) {
      taken_[j] = kByOwner;
      runHere = true;
    } else {
      // The owner's stop request reaches the workers' trials through the
      // abandon flag while the owner waits for them.
      const Clock::time_point lagging =
          startedAt_[j] + std::max(kLagFloor, std::chrono::duration_cast<Clock::duration>(lagAllowance(lastTook_)));
      while (!results_[j].done && !runHere) {
        if (cancel_ && cancel_->load(std::memory_order_relaxed)) abandon_.store(true);
        const Clock::time_point now = Clock::now();
        if (now >= lagging) {
          runHere = true;
          promptThisSearch_ = std::max(0, promptThisSearch_ - 1);
        } else {
          watchForResults(lock, std::min(lagging, now + kStopPoll));
        }
      }
      if (!runHere) r = &results_[j];
    }
  }
  if (runHere) {
    const Clock::time_point started = Clock::now();
    runOnOwner();
    lastTook_ = Clock::now() - started;
    trialsTime_ += lastTook_;
    ++trialsTimed_;
    ownerNow_ = nullptr;
    return;
  }
  lastTook_ = r->took;
  trialsTime_ += lastTook_;
  ++trialsTimed_;
  // The trial's values become the owner's if the owner reads now what the
  // worker read. Else, and when the trial failed, the owner runs it, and
  // the trials after it start again from the owner's values then (a first
  // trial that writes a limit into a field, say).
  if (r->error || !sameTrialInputs(ownerValues(), *r->base)) {
    const bool failed = static_cast<bool>(r->error);
    runOnOwner();
    ownerNow_ = nullptr;
    if (!failed && !lastTrials_) rebase(j + 1);
    return;
  }
  // The trial's messages come first, each with the pointer it was shown
  // with, over the window as it was before the trial (a limit is written
  // into its field after its message); then the values it left.
  ownerNow_ = nullptr;
  for (const Message& m : r->messages) {
    owner_.app.screen.setMousePointer(m.pointer);
    owner_.app.msgBox(m.call.prompt, m.call.style, m.call.title, m.call.helpFile, m.call.helpContext);
  }
  FrmMain& w = owner_.frmMain;
  // The search's own records stay the owner's.
  auto trials = std::move(w.trials);
  const auto trialWout = w.TrialWout;
  restore(owner_, r->after);
  w.trials = std::move(trials);
  w.TrialWout = trialWout;
  ownerNow_ = &r->after;
}

void SearchPool::end() {
  if (!active_) return;
  active_ = false;
  ownerNow_ = nullptr;
  std::lock_guard lock(mutex_);
  promptWorkers_ = promptThisSearch_;
  if (trialsTimed_ > 0) trialEstimate_ = trialsTime_ / trialsTimed_;
  limit_ = nextJob_;
  abandon_.store(true);  // the trials still running are no longer wanted: they stop at their next cycle
}

}  // namespace zelbar
