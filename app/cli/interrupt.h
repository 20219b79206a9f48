#pragma once
// SIGINT and SIGTERM as a request to stop a long run. While a watch lives the
// two signals are blocked in the thread that made it and in every thread it
// starts afterwards; a watcher thread takes them and sets a cancellation
// flag, which the run looks at (the rotor solver once per cycle). The run
// then ends on its own terms, keeping what it finished, and the program
// exits with 128 + the signal's number, as a shell reports a process that
// the signal ended.
#include <signal.h>

#include <atomic>
#include <thread>

#include "toolkit/cancel.h"

namespace zelbar::cli {

class InterruptWatch {
 public:
  InterruptWatch();   // in the main thread, before the workers start
  ~InterruptWatch();  // stops the watcher and unblocks the signals
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  const CancelFlag& flag() const { return cancel_; }
  bool interrupted() const { return signal_ != 0; }
  int exitStatus() const { return 128 + signal_; }  // 130 for SIGINT, 143 for SIGTERM

 private:
  void watch();

  sigset_t signals_{}, previous_{};
  CancelFlag cancel_{false};
  std::atomic<int> signal_{0};   // the first signal taken
  int signals_fd_ = -1;          // the two signals, as a descriptor to wait on
  int done_fd_ = -1;             // written once the run is over, to end the watcher at once
  std::thread watcher_;
};

}  // namespace zelbar::cli
