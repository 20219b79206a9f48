#pragma once
// The rotor speed search's walk through its trial speeds and its choice:
// upward by whole speeds from 2 rev/h until the process outlet humidity
// rises (an equal value goes on), then the half steps either side of the
// last whole speed before the rise, and the speed whose trial dried the
// process air most. Ties go to the later trial index: a whole speed over a
// half step, a higher whole speed over a lower one. From 2 rev/h the search
// only looks up half a step, and comes back to 2 when that is wetter.
#include <functional>
#include <span>

namespace zelbar {

inline constexpr int kSearchBottomRPH = 2;   // the search never goes below 2 rev/h
inline constexpr double kHalfStepRPH = 0.5;  // refinement around the best whole speed

// `trial` runs the calculation at a speed (rev/h) and gives its process
// outlet humidity; `upwardDone` is told when the whole speeds are done.
// `wout` keeps the outlets by index: 0 the half step below the best whole
// speed, 1 the half step above, 2 up to `top` the whole speeds; it holds
// top + 1 values at least. The last trial is at the returned speed.
double searchRotorSpeed(int top, std::span<double> wout, const std::function<double(double)>& trial,
                        const std::function<void()>& upwardDone = {});

}  // namespace zelbar
