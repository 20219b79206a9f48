#include "curves/design.h"

#include <numeric>
#include <random>
#include <utility>

namespace zelbar::curves {

namespace {

// Uniform in [0, 1) from the generator's top 53 bits: the same on every
// standard library, unlike std::uniform_real_distribution.
double unit(std::mt19937_64& random) { return static_cast<double>(random() >> 11) * 0x1.0p-53; }

// 0 to n − 1, each equally likely (rejection of the uneven remainder).
std::uint64_t below(std::mt19937_64& random, std::uint64_t n) {
  const std::uint64_t limit = std::mt19937_64::max() - std::mt19937_64::max() % n;
  for (;;) {
    const std::uint64_t r = random();
    if (r < limit) return r % n;
  }
}

double lerp(double low, double high, double t) { return low + (high - low) * t; }

}  // namespace

std::vector<Inlet> latinHypercube(const Box& box, int n, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::array<std::vector<int>, 3> slices;
  for (std::vector<int>& s : slices) {
    s.resize(static_cast<size_t>(n));
    std::iota(s.begin(), s.end(), 0);
    for (size_t i = s.size(); i > 1; --i) std::swap(s[i - 1], s[below(random, i)]);
  }
  std::vector<Inlet> points;
  for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
    auto at = [&](int axis) { return (slices[axis][i] + unit(random)) / n; };
    const double t = at(0), w = at(1), v = at(2);
    points.push_back({lerp(box.low.edbC, box.high.edbC, t), lerp(box.low.ewKgKg, box.high.ewKgKg, w),
                      lerp(box.low.velMps, box.high.velMps, v)});
  }
  return points;
}

std::vector<Inlet> fullGrid(const Box& box, int perAxis) {
  std::vector<Inlet> points;
  const double steps = perAxis - 1;
  for (int i = 0; i < perAxis; ++i)
    for (int j = 0; j < perAxis; ++j)
      for (int k = 0; k < perAxis; ++k)
        points.push_back({lerp(box.low.edbC, box.high.edbC, i / steps), lerp(box.low.ewKgKg, box.high.ewKgKg, j / steps),
                          lerp(box.low.velMps, box.high.velMps, k / steps)});
  return points;
}

}  // namespace zelbar::curves
