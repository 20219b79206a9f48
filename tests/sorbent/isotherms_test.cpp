#include "sorbent/isotherms.h"

#include <gtest/gtest.h>

#include "support/run_time_error.h"

namespace zelbar::sorbent {
namespace {

SorbentParams defaults() {
  SorbentParams p;
  p.SegRH = kSegRH;
  p.SegW = kSegW;
  return p;
}

constexpr double kPsatRef = 0.0555420;  // saturation pressure at 35 °C, atm

TEST(Isotherms, PublishedValues) {
  const SorbentParams p = defaults();
  struct Case {
    const char* what;
    double got, expected, tol;
  } cases[] = {
      {"eW4(0.5)", eW4(0.5, p), 0.296889, 5e-7},
      {"RHe4(0.1)", RHe4(0.1, p), 0.0815291, 5e-8},
      {"RHe4(0)", RHe4(0, p), 0, 0},
      {"eW3(0.5)", eW3(0.5, p), 0.3, 1e-15},
      {"RHe3(0.3)", RHe3(0.3, p), 0.433333, 5e-7},
      {"RHe(0.025) segment 1", RHe(0.025, p), 0.025, 1e-15},
      {"RHe(0.02) break point to the lower segment", RHe(0.02, p), 0.02, 1e-15},
      {"eW(0.05)", eW(0.05, p), 0.0442857, 5e-8},
      {"RHe(0.5) beyond the last point", RHe(0.5, p), 1, 0},
      {"eW(1.2) beyond the last point", eW(1.2, p), 1, 0},
      {"RHe5", RHe5(0.1, kPsatRef, 0.7, 6), 0.256461, 5e-7},
      {"RHe7", RHe7(0.1, kPsatRef, 0.7, 6, p), 0.299126, 5e-7},
      {"eW5(0.3)", eW5(0.3, kPsatRef, 0.7, 6), 0.112978, 5e-7},
      {"eW7(0.3)", eW7(0.3, kPsatRef, 0.7, 6, p), 0.100282, 5e-7},
      {"RHe6(0.1)", RHe6(0.1), 0.267543, 5e-7},
      {"RHe6(0.3)", RHe6(0.3), 0.779604, 5e-7},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.expected, c.tol) << c.what;
}

TEST(Isotherms, SegmentedBreakPointsAscend) {
  for (int k = 0; k + 1 < kSegPoints; ++k) {
    EXPECT_LT(kSegW[k], kSegW[k + 1]) << k;
    EXPECT_LT(kSegRH[k], kSegRH[k + 1]) << k;
  }
}

TEST(Isotherms, AdjustmentFactorScalesTheSegmentedIsotherm) {
  SorbentParams p = defaults();
  const double rh = RHe(0.1, p), w = eW(0.3, p);
  p.IsoFactor = 1.25;
  EXPECT_DOUBLE_EQ(RHe(0.1, p), rh / 1.25);
  EXPECT_DOUBLE_EQ(eW(0.3, p), w * 1.25);
}

TEST(Isotherms, RoundTrips) {
  const SorbentParams p = defaults();
  for (double rh : {0.05, 0.3, 0.7}) {
    EXPECT_NEAR(RHe5(eW5(rh, kPsatRef, 0.7, 6), kPsatRef, 0.7, 6), rh, 1e-4) << rh;
    EXPECT_NEAR(RHe7(eW7(rh, kPsatRef, 0.7, 6, p), kPsatRef, 0.7, 6, p), rh, 1e-4) << rh;
    EXPECT_NEAR(RHe4(eW4(rh, p), p), rh, 1e-12) << rh;
    EXPECT_NEAR(RHe(eW(rh, p), p), rh, 1e-12) << rh;
  }
  EXPECT_NEAR(RHe5(eW5(0.3, kPsatRef, 0.7, 6), kPsatRef, 0.7, 6), 0.300004, 5e-7);
}

TEST(Isotherms, FaultsAreRunTimeErrors) {
  SorbentParams p = defaults();
  auto number = [](auto f) { return zelbar::testing::errorNumberOf(f); };
  EXPECT_EQ(number([&] { RHe4(-0.1, p); }), err::kInvalidCall);
  EXPECT_EQ(number([&] { RHe5(0.1, kPsatRef, 0, 6); }), err::kDivisionByZero);
  EXPECT_EQ(number([&] { RHe5(0.1, kPsatRef, 0.7, 0); }), err::kDivisionByZero);
  EXPECT_EQ(number([&] { RHe5(-0.1, kPsatRef, 0.7, 6); }), err::kInvalidCall);
  SorbentParams flat = p;
  flat.SegW[2] = flat.SegW[1];
  EXPECT_EQ(number([&] { RHe(0.1, flat); }), err::kDivisionByZero);
  SorbentParams noLoading = p;
  noLoading.MaxLoading = 0;
  EXPECT_EQ(number([&] { RHe3(0.1, noLoading); }), err::kDivisionByZero);
}

TEST(Isotherms, InverseStopsAtAnExactRoot) {
  // The starting loading is itself the root: the residual is exactly zero
  // and the update step would divide by zero.
  const double rh = RHe5(0.005, kPsatRef, 0.7, 6);
  EXPECT_EQ(eW5(rh, kPsatRef, 0.7, 6), 0.005);
}

}  // namespace
}  // namespace zelbar::sorbent
