#include "interrupt.h"

#include <pthread.h>

#include <ctime>

namespace zelbar::cli {

namespace {
constexpr long kPollNs = 50'000'000;  // how often the watcher looks whether the run is over
}  // namespace

InterruptWatch::InterruptWatch() {
  sigemptyset(&signals_);
  sigaddset(&signals_, SIGINT);
  sigaddset(&signals_, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals_, &previous_);
  watcher_ = std::thread([this] { watch(); });
}

InterruptWatch::~InterruptWatch() {
  done_ = true;
  watcher_.join();
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void InterruptWatch::watch() {
  const timespec poll{0, kPollNs};
  while (!done_) {
    const int taken = sigtimedwait(&signals_, nullptr, &poll);
    if (taken <= 0) continue;
    int none = 0;
    signal_.compare_exchange_strong(none, taken);
    cancel_ = true;
  }
}

}  // namespace zelbar::cli
