#include "psychro/psychrometrics.h"

#include <limits>

namespace zelbar::psychro {

float HumRatio(double pv, double p) {
  const double w = fp::div(kMolWeightRatio * pv, p - pv);
  if (std::abs(w) > std::numeric_limits<float>::max()) raise(err::kOverflow);
  return static_cast<float>(w);
}

double DPx(double& w, double pressurePsia) {
  if (w < 0) w = kDewPointFloor;
  const double pw = fp::div(w * pressurePsia, w + kMolWeightRatio);  // psia
  const double alpha = fp::log(pw);
  // Dew-point regressions of the ASHRAE Handbook—Fundamentals, inch-pound form.
  const double upper = 100.45 + 33.193 * alpha + 2.319 * alpha * alpha + 0.17074 * alpha * alpha * alpha +
                       1.2063 * fp::pow(pw, 0.1984);
  const double lower = 90.12 + 26.142 * alpha + 0.8927 * alpha * alpha;
  if (lower <= 31) return lower;
  if (upper >= 33) return upper;
  return (upper + lower) / 2;
}

}  // namespace zelbar::psychro
