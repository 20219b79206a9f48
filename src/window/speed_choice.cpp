#include "window/speed_choice.h"

namespace zelbar {

double searchRotorSpeed(int top, std::span<double> wout, const std::function<double(double)>& trial,
                        const std::function<void()>& upwardDone) {
  wout[kSearchBottomRPH] = trial(kSearchBottomRPH);
  // Upward: the last whole speed before the outlet humidity rose.
  int rph = kSearchBottomRPH + 1;
  while (rph <= top) {
    wout[rph] = trial(rph);
    if (wout[rph] > wout[rph - 1]) break;
    ++rph;
  }
  const int best = rph - 1;
  if (upwardDone) upwardDone();
  if (best == kSearchBottomRPH) {
    wout[1] = trial(best + kHalfStepRPH);
    if (!(wout[1] > wout[kSearchBottomRPH])) return best + kHalfStepRPH;
    trial(kSearchBottomRPH);
    return kSearchBottomRPH;
  }
  wout[0] = trial(best - kHalfStepRPH);
  wout[1] = trial(best + kHalfStepRPH);
  double bestValue = wout[best];
  int winner = best;
  for (int i = 0; i <= best; ++i) {
    if (wout[i] <= bestValue) {
      winner = i;
      bestValue = wout[i];
    }
  }
  const double chosen = winner == 0 ? best - kHalfStepRPH : winner == 1 ? best + kHalfStepRPH : best;
  trial(chosen);
  return chosen;
}

}  // namespace zelbar
