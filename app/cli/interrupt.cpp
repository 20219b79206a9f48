#include "interrupt.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdint>

namespace zelbar::cli {

InterruptWatch::InterruptWatch() {
  sigemptyset(&signals_);
  sigaddset(&signals_, SIGINT);
  sigaddset(&signals_, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals_, &previous_);
  signals_fd_ = signalfd(-1, &signals_, SFD_CLOEXEC);
  done_fd_ = eventfd(0, EFD_CLOEXEC);
  if (signals_fd_ < 0 || done_fd_ < 0) {
    // No way to take the signals: they keep their default action and end the run.
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    return;
  }
  watcher_ = std::thread([this] { watch(); });
}

InterruptWatch::~InterruptWatch() {
  const std::uint64_t one = 1;
  if (watcher_.joinable()) {
    static_cast<void>(::write(done_fd_, &one, sizeof one));
    watcher_.join();
  }
  if (signals_fd_ >= 0) ::close(signals_fd_);
  if (done_fd_ >= 0) ::close(done_fd_);
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

// Sleeps until a signal comes or the run is over, whichever is first.
void InterruptWatch::watch() {
  pollfd fds[2] = {{signals_fd_, POLLIN, 0}, {done_fd_, POLLIN, 0}};
  for (;;) {
    if (::poll(fds, 2, -1) < 0) continue;  // EINTR
    if (fds[0].revents & POLLIN) {
      signalfd_siginfo info{};
      if (::read(signals_fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        int none = 0;
        signal_.compare_exchange_strong(none, static_cast<int>(info.ssi_signo));
        cancel_ = true;
      }
    }
    if (fds[1].revents & POLLIN) return;
  }
}

}  // namespace zelbar::cli
