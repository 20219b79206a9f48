#pragma once
// A progress bar on a terminal's standard error, redrawn in place:
// "[#####.....]  50% 4380/8760 hours".
#include <chrono>
#include <cstddef>
#include <string>

namespace zelbar::cli {

class ProgressBar {
 public:
  ProgressBar(size_t total, std::string noun) : total_(total), noun_(std::move(noun)) {}
  ~ProgressBar();  // ends the bar's line
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // Redraws the bar for `done` of the total, at most every tenth of a second
  // (the last one always).
  void show(size_t done);

 private:
  size_t total_;
  std::string noun_;
  size_t last_ = 0;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point lastDrawn_;
};

}  // namespace zelbar::cli
