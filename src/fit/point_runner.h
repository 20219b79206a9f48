#pragma once
// Cases calculated side by side on the batch runner, each worker with a case
// engine of its own that it keeps from one batch to the next: one start-up a
// worker, each point as in a new engine.
#include <optional>
#include <string>
#include <vector>

#include "case/batch_runner.h"
#include "fit/fit.h"

namespace zelbar::fit {

struct PointRun {
  Outputs outputs;                   // in the case's units
  std::optional<std::string> error;  // why the calculation gave none
};

class PointRunner {
 public:
  explicit PointRunner(unsigned jobs);
  ~PointRunner();
  PointRunner(const PointRunner&) = delete;
  PointRunner& operator=(const PointRunner&) = delete;

  // Every case calculated, results in the order of `cases`; once `cancel`
  // (if set) is set, each calculation stops at its next cycle.
  std::vector<PointRun> run(const std::vector<cases::Case>& cases, const CancelFlag* cancel = nullptr);
  long calculations() const { return calculations_; }

 private:
  cases::BatchRunner runner_;  // its engines started on first use
  long calculations_ = 0;
};

// One case calculated on the case engine, as in a new engine. A check that
// replaced an input, a run-time error or a missing output is the point's
// error; a failing start-up throws its RuntimeError.
PointRun runPoint(cases::CaseEngine& engine, const cases::Case& c, const CancelFlag* cancel = nullptr);

}  // namespace zelbar::fit
