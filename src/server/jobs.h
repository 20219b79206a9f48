#pragma once
// Long work as jobs: admitted to the pool at once, answered with an id, and
// polled for progress and, when done, the result. Finished jobs are kept a
// stated time and up to a stated number; beyond that the oldest finished
// job is dropped first.
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "server/calculation_pool.h"
#include "server/calculations.h"

namespace zelbar::server {

struct JobLimits {
  std::chrono::milliseconds timeLimit{std::chrono::hours(1)};  // of one job's calculation
  std::chrono::seconds keep{std::chrono::hours(1)};            // a finished job is kept this long
  size_t keptJobs = 100;                                       // finished jobs kept at most
};

class JobStore {
 public:
  JobStore(CalculationPool& pool, JobLimits limits);
  ~JobStore();

  // Admits the calculation as a job of `kind` and gives its id, or nothing
  // when the pool is full.
  std::optional<std::string> start(const std::string& kind, std::shared_ptr<ApiCalculation> calculation);
  // {id, kind, state, progress, result | error}; nothing for an unknown id
  // (or one dropped).
  std::optional<nlohmann::ordered_json> status(const std::string& id);
  // Cancels a queued or running job (a finished one stays as it is); its
  // status after the request, or nothing for an unknown id.
  std::optional<nlohmann::ordered_json> cancel(const std::string& id);
  // Every job kept, newest first, without results.
  nlohmann::ordered_json list();

 private:
  struct Job;
  void prune();  // guarded by m_
  nlohmann::ordered_json statusOf(const Job& job, bool withResult) const;

  CalculationPool& pool_;
  JobLimits limits_;
  std::mutex m_;
  std::map<std::string, std::shared_ptr<Job>> jobs_;
  unsigned long long counter_ = 0;
  std::mt19937_64 random_{std::random_device{}()};
};

}  // namespace zelbar::server
