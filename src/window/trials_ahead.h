#pragma once
// What the speed search of the window asks of the speculative workers that
// may run its trial speeds ahead of it. The workers are engines of their
// own, a layer above the window (engine/speed_search.h); the window knows
// them only through this interface.
#include <functional>
#include <vector>

namespace zelbar {

class SpeculativeTrials {
 public:
  // A search on the window: begin() takes the window's values as the start
  // of every speculative trial, and the speeds the search will probably ask
  // for, most likely first (none: every trial runs on the window); trial()
  // leaves the window as running `runOnOwner` (the trial at `rph` on the
  // window) would; lastTrials() says the search has left its upward part;
  // end() drops what is left.
  virtual void begin(std::vector<double> order) = 0;
  virtual void trial(double rph, const std::function<void()>& runOnOwner) = 0;
  virtual void lastTrials() = 0;
  virtual void end() = 0;

 protected:
  ~SpeculativeTrials() = default;
};

}  // namespace zelbar
