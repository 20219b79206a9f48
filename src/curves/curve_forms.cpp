#include "curves/curve_forms.h"

#include <cmath>

namespace zelbar::curves {

namespace {

template <size_t N>
double dot(const std::array<double, N>& a, const std::array<double, N>& b) {
  double sum = 0;
  for (size_t i = 0; i < N; ++i) sum += a[i] * b[i];
  return sum;
}

}  // namespace

std::array<double, kBiquadraticTerms> biquadraticTerms(double edb, double ew) {
  return {1, edb, edb * edb, ew, ew * ew, edb * ew};
}

std::array<double, kQuadraticTerms> quadraticTerms(double v) { return {1, v, v * v}; }

std::array<double, kSixteenTerms> sixteenTerms(const Inlet& x) {
  const double t = x.edbC, w = x.ewKgKg, v = x.velMps;
  return {1,         t,         t * t,         w,         w * w,        v,           v * v,       t * w,
          t * t * w * w, t * v, t * t * v * v, w * v, w * w * v * v, std::log(t), std::log(w), std::log(v)};
}

double ProductCurve::operator()(const Inlet& x) const {
  return dot(f, biquadraticTerms(x.edbC, x.ewKgKg)) * dot(g, quadraticTerms(x.velMps));
}

double SixteenCurve::operator()(const Inlet& x) const { return dot(c, sixteenTerms(x)); }

}  // namespace zelbar::curves
