#include "server/calculation_pool.h"

#include <algorithm>

namespace zelbar::server {

namespace {
constexpr auto kWatchInterval = std::chrono::milliseconds(20);  // how often time limits are looked at
}

Batch::Batch(std::shared_ptr<Calculation> calculation, std::chrono::milliseconds timeLimit)
    : calculation_(std::move(calculation)), timeLimit_(timeLimit), total_(calculation_->items()) {}

bool Batch::waitFor(std::chrono::milliseconds wait) {
  std::unique_lock lock(m_);
  return ended_.wait_for(lock, wait, [this] { return finished_; });
}

bool Batch::finished() const {
  std::lock_guard lock(m_);
  return finished_;
}

std::string Batch::fault() const {
  std::lock_guard lock(m_);
  return fault_;
}

CalculationPool::CalculationPool(unsigned workers, size_t waiting) {
  if (workers == 0) workers = std::max(1u, std::thread::hardware_concurrency());
  capacity_ = workers + waiting;
  for (unsigned w = 0; w < workers; ++w) threads_.emplace_back([this] { work(); });
  watcher_ = std::thread([this] { watch(); });
}

CalculationPool::~CalculationPool() {
  {
    std::lock_guard lock(m_);
    stopping_ = true;
    for (const auto& b : admitted_) b->cancel();
  }
  wake_.notify_all();
  watchWake_.notify_all();
  for (std::thread& t : threads_) t.join();
  watcher_.join();
  // What no worker took any more ends here, so that nobody waits for it.
  std::vector<std::shared_ptr<Batch>> left;
  {
    std::lock_guard lock(m_);
    left.swap(admitted_);
  }
  for (const auto& b : left) finish(b);
}

void CalculationPool::close() {
  std::lock_guard lock(m_);
  closed_ = true;
  for (const auto& b : admitted_) b->cancel();
}

size_t CalculationPool::admitted() const {
  std::lock_guard lock(m_);
  return admitted_.size();
}

bool CalculationPool::submit(const std::shared_ptr<Batch>& batch) {
  {
    std::lock_guard lock(m_);
    if (stopping_ || closed_ || admitted_.size() >= capacity_) return false;
    admitted_.push_back(batch);
    if (batch->total_ > 0) queue_.push_back(batch);
  }
  if (batch->total_ == 0) {
    {
      std::lock_guard lock(m_);
      admitted_.erase(std::find(admitted_.begin(), admitted_.end(), batch));
    }
    finish(batch);
  }
  wake_.notify_one();
  return true;
}

void CalculationPool::finish(const std::shared_ptr<Batch>& batch) {
  {
    std::lock_guard lock(batch->m_);
    if (batch->finished_) return;
    batch->finished_ = true;
  }
  if (batch->onFinished) batch->onFinished();
  batch->ended_.notify_all();
}

void CalculationPool::work() {
  cases::CaseEngine engine;  // this worker's, started on its first case
  std::unique_lock lock(m_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    std::shared_ptr<Batch> b = queue_.front();
    queue_.pop_front();
    if (b->cancel_) {
      // A stopped batch starts nothing more; it ends with its last running item.
      if (b->running_ == 0) {
        admitted_.erase(std::find(admitted_.begin(), admitted_.end(), b));
        lock.unlock();
        finish(b);
        lock.lock();
      }
      continue;
    }
    const size_t i = b->next_++;
    ++b->running_;
    if (!b->started_) {
      b->started_ = true;
      b->deadline_ = std::chrono::steady_clock::now() + b->timeLimit_;
      watchWake_.notify_one();
    }
    // The batch goes to the back of the line, so that the batches admitted
    // take the workers in turn.
    if (b->next_ < b->total_) queue_.push_back(b);
    if (!queue_.empty()) wake_.notify_one();
    lock.unlock();
    try {
      b->calculation_->run(i, engine, b->cancel_);
    } catch (const std::exception& e) {
      std::lock_guard faultLock(b->m_);
      if (b->fault_.empty()) b->fault_ = e.what();
    } catch (...) {
      std::lock_guard faultLock(b->m_);
      if (b->fault_.empty()) b->fault_ = "unknown failure";
    }
    ++b->done_;
    lock.lock();
    --b->running_;
    const bool ends = b->running_ == 0 && (b->next_ == b->total_ || b->cancel_);
    if (ends) {
      // A cancelled batch may still wait in the line; it is taken out here.
      queue_.erase(std::remove(queue_.begin(), queue_.end(), b), queue_.end());
      admitted_.erase(std::find(admitted_.begin(), admitted_.end(), b));
      lock.unlock();
      finish(b);
      lock.lock();
    }
  }
}

void CalculationPool::watch() {
  std::unique_lock lock(m_);
  while (!stopping_) {
    const auto now = std::chrono::steady_clock::now();
    std::vector<std::shared_ptr<Batch>> ended;
    for (const auto& b : admitted_) {
      if (b->started_ && !b->cancel_ && now >= b->deadline_) {
        b->timedOut_ = true;
        b->cancel();
      }
      // A stopped batch with nothing running ends now, not when a worker
      // next comes by.
      if (b->cancel_ && b->running_ == 0) ended.push_back(b);
    }
    for (const auto& b : ended) {
      queue_.erase(std::remove(queue_.begin(), queue_.end(), b), queue_.end());
      admitted_.erase(std::find(admitted_.begin(), admitted_.end(), b));
    }
    if (!ended.empty()) {
      lock.unlock();
      for (const auto& b : ended) finish(b);
      lock.lock();
      continue;
    }
    watchWake_.wait_for(lock, kWatchInterval);
  }
}

}  // namespace zelbar::server
