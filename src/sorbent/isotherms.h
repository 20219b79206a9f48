#pragma once
// Isotherm families of the sorbent model: equilibrium loading W (kg water per
// kg matrix) from relative humidity RH (fraction), and equilibrium RH from W.
// Pressures in atm. Faults raise run-time errors (toolkit/fp.h).
#include <array>

#include "toolkit/fp.h"

namespace zelbar::sorbent {

inline constexpr int kSegPoints = 7;

// Parameters of the isotherms, as the window's parameter fields give them.
struct SorbentParams {
  double MaxLoading = 0.45;    // maximum water loading, fraction
  double FreundlichN = 0.6;    // Freundlich 1/n
  double SepFactor = 1.0;      // Langmuir separation factor
  double IsoFactor = 1.0;      // adjustment of the segmented isotherm
  double DesFract = 0.7;       // desiccant share of the matrix (Brandemeuhl)
  double IsoShape = 6.0;       // Brandemeuhl shape factor
  double AdsHeatFactor = 3.0;  // Brandemeuhl adsorb heat factor
  std::array<double, kSegPoints> SegRH{};  // segmented isotherm break points, RH
  std::array<double, kSegPoints> SegW{};   // and loading, paired by index

  bool operator==(const SorbentParams&) const = default;
};

// Break points of the segmented isotherm. Index 4 of the loadings lies on the
// trend of the segment below it, so the low-humidity part stays smooth.
inline constexpr std::array<double, kSegPoints> kSegRH{0, 0.02, 0.03, 0.065, 0.0879, 0.65, 1.0};
inline constexpr std::array<double, kSegPoints> kSegW{0, 0.02, 0.03, 0.055, 0.07, 0.25, 0.45};

// Segmented (six-segment piecewise-linear) isotherm.
double eW(double rh, const SorbentParams& p);
double RHe(double w, const SorbentParams& p);

// Langmuir-type isotherm; RHe3 is its own form, not the inverse of eW3.
inline double eW3(double rh, const SorbentParams& p) {
  return fp::div(2 * p.MaxLoading * p.SepFactor * rh, 1 + p.SepFactor * rh);
}
inline double RHe3(double w, const SorbentParams& p) {
  return fp::div(fp::div(fp::div((p.SepFactor * w + 1) * w, p.SepFactor), p.MaxLoading), 2);
}

// Freundlich isotherm.
inline double eW4(double rh, const SorbentParams& p) {
  return fp::checked(fp::pow(rh, p.FreundlichN) * p.MaxLoading);
}
// The same with the logarithm of the maximum loading taken once for many loadings.
inline double RHe4(double w, double logMaxLoading, double freundlichN) {
  if (w == 0) return 0;
  return fp::exp(fp::div(fp::log(w) - logMaxLoading, freundlichN));
}
inline double RHe4(double w, const SorbentParams& p) {
  if (w == 0) return 0;
  return RHe4(w, fp::log(p.MaxLoading), p.FreundlichN);
}

// Brandemeuhl isotherm at reference pressure prefAtm; RHe7 adds the adsorb
// heat factor to the exponent.
double RHe5(double w, double prefAtm, double desFract, double shape);
double RHe7(double w, double prefAtm, double desFract, double shape, const SorbentParams& p);

// Loading by Newton iteration on RHe5 / RHe7, from W = 0.005, until a step
// moves W by less than 1e-5. At most kInverseMaxSteps steps (error 1003).
inline constexpr int kInverseMaxSteps = 1000;
double eW5(double rhTarget, double prefAtm, double desFract, double shape);
double eW7(double rhTarget, double prefAtm, double desFract, double shape, const SorbentParams& p);

// Sixth-order polynomial (RH from loading only).
double RHe6(double w);

}  // namespace zelbar::sorbent
