#include "fit/point_runner.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <thread>

#include "engine/engine.h"
#include "toolkit/errors.h"

namespace zelbar::fit {

PointRunner::PointRunner(unsigned jobs)
    : engines_(jobs == 0 ? std::max(1u, std::thread::hardware_concurrency()) : jobs) {}

PointRunner::~PointRunner() = default;

PointRun runPoint(cases::CaseEngine& engine, const cases::Case& c, const CancelFlag* cancel) {
  // The start-up (on the engine's first use) throws past this point, so that
  // its failure is told apart from the point's own.
  if (!engine.started()) engine.fresh();
  PointRun out;
  try {
    const cases::RunResult r = cases::runCase(engine, c, c.units, cancel);
    if (!r.warnings.empty()) {
      const cases::Warning& w = r.warnings.front();
      out.error = w.field + ": " + w.message;
    } else if (r.error) {
      out.error = "error " + std::to_string(r.error->number) + ": " + r.error->description;
    } else if (!r.results) {
      out.error = "no results";
    } else {
      const cases::Results& res = *r.results;
      out.outputs = {res.process.outletTemperature, res.process.outletMoisture, res.reactivation.outletTemperature,
                     res.reactivation.outletMoisture};
    }
  } catch (const RuntimeError& e) {
    out.error = "error " + std::to_string(e.number()) + ": " + e.description();
  } catch (const std::bad_alloc&) {
    out.error = "error " + std::to_string(err::kOutOfMemory) + ": " + errorDescription(err::kOutOfMemory);
  } catch (const std::exception& e) {
    out.error = e.what();
  }
  return out;
}

std::vector<PointRun> PointRunner::run(const std::vector<cases::Case>& cs, const CancelFlag* cancel) {
  std::vector<PointRun> out(cs.size());
  std::atomic<size_t> next{0};
  auto work = [&](size_t worker) {
    for (size_t i; (i = next.fetch_add(1)) < cs.size();) {
      try {
        if (!engines_[worker]) engines_[worker] = std::make_unique<cases::CaseEngine>();
        out[i] = runPoint(*engines_[worker], cs[i], cancel);
      } catch (const RuntimeError& e) {
        out[i].error = "start-up failed: error " + std::to_string(e.number()) + ": " + e.description();
      } catch (const std::exception& e) {
        out[i].error = std::string("start-up failed: ") + e.what();
      }
    }
  };
  const size_t workers = std::min(engines_.size(), cs.size());
  std::vector<std::thread> threads;
  for (size_t w = 1; w < workers; ++w) threads.emplace_back(work, w);
  work(0);
  for (std::thread& t : threads) t.join();
  calculations_ += static_cast<long>(cs.size());
  return out;
}

}  // namespace zelbar::fit
