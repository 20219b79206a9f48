#include "server/jobs.h"

#include <algorithm>
#include <cstdio>

namespace zelbar::server {

using nlohmann::ordered_json;

struct JobStore::Job {
  std::string id, kind;
  unsigned long long serial = 0;  // the order of starting
  std::shared_ptr<ApiCalculation> calculation;
  std::shared_ptr<Batch> batch;
  // Set once, when the batch has finished (guarded by the store's mutex).
  bool finished = false;
  std::chrono::steady_clock::time_point finishedAt;
  std::string state = "queued";  // queued, running, done, failed, cancelled
  ordered_json result, error;
};

namespace {

// An id that another client cannot guess from its own: the job's serial and
// random bits.
std::string newId(unsigned long long serial, std::mt19937_64& random) {
  char text[40];
  std::snprintf(text, sizeof text, "%llx-%016llx", serial, static_cast<unsigned long long>(random()));
  return text;
}

}  // namespace

JobStore::JobStore(CalculationPool& pool, JobLimits limits) : pool_(pool), limits_(limits) {}

JobStore::~JobStore() {
  std::lock_guard lock(m_);
  for (auto& [id, job] : jobs_)
    if (job->batch) job->batch->cancel();
}

std::optional<std::string> JobStore::start(const std::string& kind, std::shared_ptr<ApiCalculation> calculation) {
  auto job = std::make_shared<Job>();
  job->kind = kind;
  job->calculation = calculation;
  job->batch = std::make_shared<Batch>(calculation, limits_.timeLimit);
  {
    std::lock_guard lock(m_);
    prune();
    job->serial = ++counter_;
    job->id = newId(job->serial, random_);
  }
  std::weak_ptr<Job> weak = job;
  Batch& batch = *job->batch;
  job->batch->onFinished = [this, weak, &batch] {
    ordered_json result, error;
    std::string state;
    if (batch.timedOut()) {
      state = "failed";
      error = errorBody(ApiError(422, code::kTimeLimit,
                                 "the job ran over its time limit of " +
                                     nlohmann::json(std::chrono::duration<double>(batch.timeLimit()).count()).dump() +
                                     " s"))["error"];
    } else if (batch.cancelRequested()) {
      state = "cancelled";
    } else if (const std::string fault = batch.fault(); !fault.empty()) {
      state = "failed";
      error = errorBody(ApiError(500, code::kInternal, fault))["error"];
    } else {
      const auto job = weak.lock();
      try {
        if (job) result = job->calculation->answer();
        state = "done";
      } catch (const ApiError& e) {
        state = "failed";
        error = errorBody(e)["error"];
      }
    }
    std::lock_guard lock(m_);
    if (const auto job = weak.lock()) {
      job->finished = true;
      job->finishedAt = std::chrono::steady_clock::now();
      job->state = state;
      job->result = std::move(result);
      job->error = std::move(error);
    }
  };
  {
    std::lock_guard lock(m_);
    jobs_[job->id] = job;
  }
  if (!pool_.submit(job->batch)) {
    std::lock_guard lock(m_);
    jobs_.erase(job->id);
    return std::nullopt;
  }
  return job->id;
}

void JobStore::prune() {
  const auto now = std::chrono::steady_clock::now();
  std::vector<std::shared_ptr<Job>> finished;
  for (auto it = jobs_.begin(); it != jobs_.end();) {
    if (it->second->finished && now - it->second->finishedAt >= limits_.keep) {
      it = jobs_.erase(it);
    } else {
      if (it->second->finished) finished.push_back(it->second);
      ++it;
    }
  }
  if (finished.size() <= limits_.keptJobs) return;
  std::sort(finished.begin(), finished.end(), [](const auto& a, const auto& b) { return a->finishedAt < b->finishedAt; });
  for (size_t i = 0; i + limits_.keptJobs < finished.size(); ++i) jobs_.erase(finished[i]->id);
}

ordered_json JobStore::statusOf(const Job& job, bool withResult) const {
  std::string state = job.state;
  if (!job.finished && job.batch->started()) state = "running";
  ordered_json s{{"id", job.id}, {"kind", job.kind}, {"state", state}};
  ordered_json progress{{"done", job.batch->done()}, {"total", job.batch->total()}};
  if (ordered_json more = job.calculation->progress(); more.is_object())
    for (auto& [k, v] : more.items()) progress[k] = v;
  s["progress"] = progress;
  if (!job.finished && job.batch->cancelRequested()) s["cancelling"] = true;
  if (withResult && job.state == "done") s["result"] = job.result;
  if (job.state == "failed") s["error"] = job.error;
  return s;
}

std::optional<ordered_json> JobStore::status(const std::string& id) {
  std::lock_guard lock(m_);
  prune();
  const auto it = jobs_.find(id);
  if (it == jobs_.end()) return std::nullopt;
  return statusOf(*it->second, true);
}

std::optional<ordered_json> JobStore::cancel(const std::string& id) {
  std::lock_guard lock(m_);
  const auto it = jobs_.find(id);
  if (it == jobs_.end()) return std::nullopt;
  if (!it->second->finished) it->second->batch->cancel();
  return statusOf(*it->second, false);
}

ordered_json JobStore::list() {
  std::lock_guard lock(m_);
  prune();
  std::vector<std::shared_ptr<Job>> all;
  for (const auto& [id, job] : jobs_) all.push_back(job);
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->serial > b->serial; });
  ordered_json out = ordered_json::array();
  for (const auto& job : all) out.push_back(statusOf(*job, false));
  return out;
}

}  // namespace zelbar::server
