#include "psychro/psychrometrics.h"

#include <gtest/gtest.h>

#include "support/run_time_error.h"

namespace zelbar::psychro {
namespace {

struct Case {
  const char* what;
  double got;
  double expected;
  double tol;
};

TEST(Psychrometrics, PublishedValues) {
  double w1 = 0.01, w2 = 0.001, w3 = 0.0038;
  const Case cases[] = {
      {"SatPress(20) atm", SatPress(20), 0.023082, 5e-7},
      {"SatPress(100) atm", SatPress(100), 1.000921, 5e-7},
      {"SatPress(0) ice form", SatPress(0), 0.0060316, 5e-8},
      {"SatPress(0.01) water form", SatPress(0.01), 0.0060366, 5e-8},
      {"DPx(0.01) upper form", DPx(w1, 14.696), 57.34, 5e-3},
      {"DPx(0.001) lower form", DPx(w2, 14.696), 4.70, 5e-3},
      {"DPx(0.0038) mean of the forms", DPx(w3, 14.696), 32.14, 5e-3},
      {"Enthalpy(25, 0.01)", Enthalpy(25, 0.01), 50.61125, 1e-12},
      {"TempFromEnthalpy(50, 0.01)", TempFromEnthalpy(50, 0.01), 24.4031, 5e-5},
      {"HumRatio(0.03, 1)", HumRatio(0.03, 1.0), 0.0192365, 5e-8},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.expected, c.tol) << c.what;
}

// The dew-point law takes its lower form up to 31 °F, its upper form from
// 33 °F, and between them the mean of the two: here a hair either side of
// where the lower form reaches 31 °F (w = 0.00360136008 at 14.696 psia, the
// upper form then 30.78 °F) and where the upper form reaches 33 °F
// (w = 0.00393604653, the lower form then 32.93 °F).
TEST(Psychrometrics, DewPointFormsEitherSideOfTheirBoundaries) {
  const struct {
    double w;
    double dewPointF;
    const char* form;
  } steps[] = {
      {0.003601356474309259, 30.999978392670776, "lower, just below 31"},
      {0.00360136367702941, 30.891260106302575, "mean, lower just above 31"},
      {0.003936042598171001, 32.96327589743228, "mean, upper just below 33"},
      {0.003936050470264071, 33.00002504347714, "upper, just above 33"},
  };
  for (const auto& step : steps) {
    double w = step.w;
    EXPECT_NEAR(DPx(w, 14.696), step.dewPointF, 1e-9) << step.form;
  }
}

TEST(Psychrometrics, HumRatioIsSinglePrecision) {
  const double w = HumRatio(0.03, 1.0);
  EXPECT_EQ(w, static_cast<double>(static_cast<float>(0.62198 * 0.03 / 0.97)));
  EXPECT_NE(w, 0.62198 * 0.03 / 0.97);
}

TEST(Psychrometrics, DewPointFloorsANegativeHumidityInTheCallersVariable) {
  double w = -0.002;
  double floor = 1e-6;
  const double expected = DPx(floor, 14.696);
  EXPECT_EQ(DPx(w, 14.696), expected);
  EXPECT_EQ(w, 1e-6);
}

TEST(Psychrometrics, EnthalpyRoundTrip) {
  for (double t : {-20.0, 0.0, 24.5, 120.0})
    for (double w : {0.0, 0.004, 0.03}) EXPECT_NEAR(TempFromEnthalpy(Enthalpy(t, w), w), t, 1e-12) << t << " " << w;
}

TEST(Psychrometrics, FaultsAreRunTimeErrors) {
  auto number = [](auto f) { return zelbar::testing::errorNumberOf(f); };
  double zero = 0;
  EXPECT_EQ(number([&] { DPx(zero, 14.696); }), err::kInvalidCall);
  EXPECT_EQ(number([] { SatPress(-300); }), err::kInvalidCall);
  EXPECT_EQ(number([] { HumRatio(1.0, 1.0); }), err::kDivisionByZero);
  EXPECT_EQ(number([] { HumRatio(0.0, 0.0); }), err::kOverflow);
  EXPECT_EQ(number([] { TempFromEnthalpy(10, -1.006 / 1.805); }), err::kDivisionByZero);
}

}  // namespace
}  // namespace zelbar::psychro
