#pragma once
// Cases calculated side by side, each worker with an engine of its own that
// it keeps from one batch to the next.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fit/fit.h"

namespace zelbar {
class Engine;
}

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

  // Every case calculated, results in the order of `cases`.
  std::vector<PointRun> run(const std::vector<cases::Case>& cases);
  long calculations() const { return calculations_; }

 private:
  std::vector<std::unique_ptr<Engine>> engines_;  // one a worker, started on first use
  long calculations_ = 0;
};

// One case calculated in the engine. A check that replaced an input, a
// run-time error or a missing output is an error.
PointRun runPoint(Engine& engine, const cases::Case& c);

}  // namespace zelbar::fit
