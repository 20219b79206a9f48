#include "sorbent/isotherms.h"

#include <cmath>

namespace zelbar::sorbent {

namespace {

// Piecewise-linear interpolation on break points (x, y) ascending; x at a
// break point belongs to the segment below it; beyond the last point the
// result is `beyond`.
double interpolateSegments(double x, const std::array<double, kSegPoints>& xs,
                           const std::array<double, kSegPoints>& ys, double beyond) {
  std::array<double, kSegPoints - 1> slope{};
  for (int k = 0; k < kSegPoints - 1; ++k) slope[k] = fp::div(ys[k + 1] - ys[k], xs[k + 1] - xs[k]);
  double y = 0;
  if (x <= xs[1]) y = slope[0] * x;
  for (int k = 1; k < kSegPoints - 1; ++k)
    if (xs[k] < x && x <= xs[k + 1]) y = ys[k] + (x - xs[k]) * slope[k];
  if (x > xs[kSegPoints - 1]) y = beyond;
  return fp::checked(y);
}

// Brandemeuhl relative humidity for an exponent factor f of the loading per
// kg of desiccant wd.
double brandemeuhl(double wd, double f, double prefAtm, double shape) {
  const double pressurePa = prefAtm * 101325;
  const double x = shape * 3387.66;
  return fp::div(x * fp::pow(fp::div(2.112 * wd * pressurePa, x), f), pressurePa);
}

// Newton iteration with a forward-difference derivative. Where the update
// would divide by zero (a residual of exactly 0, or no change between the two
// residuals) the current W already is the root, or no better step exists:
// the iteration stops with it.
template <class Rh>
double invert(double rhTarget, Rh rhOf) {
  double w = 0.005;
  for (int step = 0; step < kInverseMaxSteps; ++step) {
    const double w0 = w;
    const double r1 = rhOf(w) - rhTarget;
    if (r1 == 0) return w;
    w = w * (1 + 1e-5);
    const double r2 = rhOf(w) - rhTarget;
    const double ratio = r2 / r1 - 1;
    if (ratio == 0) return w0;
    w = fp::checked(w - (w * 1e-5) / ratio);
    if (std::abs(w - w0) < 1e-5) return w;
  }
  raise(err::kIsothermNotConverged);
}

}  // namespace

double eW(double rh, const SorbentParams& p) {
  return fp::checked(interpolateSegments(rh, p.SegRH, p.SegW, 1.0) * p.IsoFactor);
}

double RHe(double w, const SorbentParams& p) {
  return fp::div(interpolateSegments(w, p.SegW, p.SegRH, 1.0), p.IsoFactor);
}

double RHe5(double w, double prefAtm, double desFract, double shape) {
  const double wd = fp::div(w, desFract);
  const double f = 1 + 0.2843 * fp::exp(-10.28 * wd);
  return brandemeuhl(wd, f, prefAtm, shape);
}

double RHe7(double w, double prefAtm, double desFract, double shape, const SorbentParams& p) {
  const double wd = fp::div(w, desFract);
  const double f = 1 + 0.2843 * fp::exp(-10.28 * wd * p.AdsHeatFactor);
  return brandemeuhl(wd, f, prefAtm, shape);
}

double eW5(double rhTarget, double prefAtm, double desFract, double shape) {
  return invert(rhTarget, [&](double w) { return RHe5(w, prefAtm, desFract, shape); });
}

double eW7(double rhTarget, double prefAtm, double desFract, double shape, const SorbentParams& p) {
  return invert(rhTarget, [&](double w) { return RHe7(w, prefAtm, desFract, shape, p); });
}

double RHe6(double w) {
  return fp::checked(2.715663551 * w - 0.40862122 * w * w + 0.063400729 * w * w * w -
                     0.00389411 * w * w * w * w + 0.000101602 * w * w * w * w * w -
                     9.35e-7 * w * w * w * w * w * w);
}

}  // namespace zelbar::sorbent
