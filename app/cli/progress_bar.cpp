#include "progress_bar.h"

#include <cstdio>

namespace zelbar::cli {

namespace {
constexpr int kBarWidth = 40;  // characters
constexpr std::chrono::milliseconds kBarRefresh{100};
}  // namespace

ProgressBar::~ProgressBar() {
  if (drawn_) std::fputs("\n", stderr);
}

void ProgressBar::show(size_t done) {
  const auto now = std::chrono::steady_clock::now();
  if (drawn_ && done != total_ && (done == last_ || now - lastDrawn_ < kBarRefresh)) return;
  const size_t filled = total_ == 0 ? kBarWidth : done * kBarWidth / total_;
  std::string bar(filled, '#');
  bar.resize(kBarWidth, '.');
  std::fprintf(stderr, "\r[%s] %3zu%% %zu/%zu %s", bar.c_str(), total_ == 0 ? 100 : done * 100 / total_, done, total_,
               noun_.c_str());
  std::fflush(stderr);
  drawn_ = true;
  last_ = done;
  lastDrawn_ = now;
}

}  // namespace zelbar::cli
