#pragma once
// Checked floating-point arithmetic. A fault of the platform's arithmetic is
// a run-time error, never a NaN or an infinity passed on:
//   x / 0 with x != 0 -> 11 "Division by zero"; 0 / 0 and any result out of
//   range -> 6 "Overflow"; the logarithm of a value <= 0, or a negative base
//   to a non-integer power -> 5 "Invalid procedure call or argument".
#include <cmath>

#include "toolkit/errors.h"

namespace zelbar::fp {

// Any result that is not finite is an overflow.
inline double checked(double x) {
  if (!std::isfinite(x)) [[unlikely]] raise(err::kOverflow);
  return x;
}

inline double div(double a, double b) {
  if (b == 0.0) [[unlikely]] raise(a == 0.0 ? err::kOverflow : err::kDivisionByZero);
  return checked(a / b);
}

inline double log(double x) {
  if (!(x > 0.0)) [[unlikely]] raise(err::kInvalidCall);
  return checked(std::log(x));
}

inline double exp(double x) { return checked(std::exp(x)); }

// True when a / b is certainly finite with a nonzero divisor: a sufficient
// test that takes no division (|a| at most 1e150, |b| at least 1e-150).
inline bool surelyFiniteQuotient(double a, double b) { return std::abs(a) <= 1e150 && std::abs(b) >= 1e-150; }

inline double pow(double base, double exponent) {
  if (base < 0.0 && exponent != std::floor(exponent)) [[unlikely]] raise(err::kInvalidCall);
  if (base == 0.0 && exponent < 0.0) [[unlikely]] raise(err::kDivisionByZero);
  return checked(std::pow(base, exponent));
}

}  // namespace zelbar::fp
