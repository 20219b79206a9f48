#include "fit/symmetric_eigen.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zelbar::fit {

namespace {

constexpr int kMaxSweeps = 100;  // Jacobi converges quadratically: a handful suffice

}  // namespace

SymmetricEigen symmetricEigen(std::vector<double> a, size_t n) {
  auto at = [&](size_t i, size_t j) -> double& { return a[i * n + j]; };
  std::vector<double> v(n * n, 0);
  for (size_t i = 0; i < n; ++i) v[i * n + i] = 1;
  for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
    double off = 0, scale = 0;
    for (size_t i = 0; i < n; ++i)
      for (size_t j = 0; j < n; ++j) (i == j ? scale : off) += at(i, j) * at(i, j);
    if (off <= 1e-30 * scale || off == 0) break;
    for (size_t p = 0; p + 1 < n; ++p)
      for (size_t q = p + 1; q < n; ++q) {
        if (at(p, q) == 0) continue;
        // The rotation that zeroes a(p,q).
        const double theta = (at(q, q) - at(p, p)) / (2 * at(p, q));
        const double t = std::copysign(1.0, theta) / (std::abs(theta) + std::sqrt(theta * theta + 1));
        const double c = 1 / std::sqrt(t * t + 1), s = t * c;
        for (size_t k = 0; k < n; ++k) {
          const double akp = at(k, p), akq = at(k, q);
          at(k, p) = c * akp - s * akq;
          at(k, q) = s * akp + c * akq;
        }
        for (size_t k = 0; k < n; ++k) {
          const double apk = at(p, k), aqk = at(q, k);
          at(p, k) = c * apk - s * aqk;
          at(q, k) = s * apk + c * aqk;
        }
        for (size_t k = 0; k < n; ++k) {
          const double vkp = v[k * n + p], vkq = v[k * n + q];
          v[k * n + p] = c * vkp - s * vkq;
          v[k * n + q] = s * vkp + c * vkq;
        }
      }
  }
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](size_t x, size_t y) { return at(x, x) > at(y, y); });
  SymmetricEigen out;
  for (size_t k : order) {
    out.values.push_back(at(k, k));
    std::vector<double> vec(n);
    for (size_t i = 0; i < n; ++i) vec[i] = v[i * n + k];
    out.vectors.push_back(std::move(vec));
  }
  return out;
}

}  // namespace zelbar::fit
