#pragma once
// A request to stop a long calculation from outside it. The engine's owner
// (a batch tool, a signal watcher) keeps the flag and hands the engine a
// pointer to it; another thread sets it, and the rotor solver looks at it
// once per cycle and stops the run with run-time error 1008. Looking changes
// nothing else: a run that is not cancelled gives the same numbers.
#include <atomic>

#include "toolkit/errors.h"

namespace zelbar {

using CancelFlag = std::atomic<bool>;

// Raises error 1008 when `flag` is set; a null flag is never set.
inline void raiseIfCancelled(const CancelFlag* flag) {
  if (flag && flag->load(std::memory_order_relaxed)) raise(err::kCancelled);
}

}  // namespace zelbar
