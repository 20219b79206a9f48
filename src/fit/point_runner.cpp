#include "fit/point_runner.h"

#include <new>

#include "engine/engine.h"
#include "toolkit/errors.h"

namespace zelbar::fit {

PointRunner::PointRunner(unsigned jobs) : runner_(jobs) {}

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
  cases::BatchOptions options;
  options.cancel = cancel;
  runner_.run(
      cs.size(),
      [&](size_t i, cases::CaseEngine& engine, const CancelFlag* stop) -> std::optional<PointRun> {
        try {
          return runPoint(engine, cs[i], stop);
        } catch (const RuntimeError& e) {
          return PointRun{{}, "start-up failed: error " + std::to_string(e.number()) + ": " + e.description()};
        } catch (const std::exception& e) {
          return PointRun{{}, std::string("start-up failed: ") + e.what()};
        }
      },
      [&](size_t i, PointRun&& r) { out[i] = std::move(r); }, options);
  calculations_ += static_cast<long>(cs.size());
  return out;
}

}  // namespace zelbar::fit
