// The curve forms and their fits: coefficients recovered exactly from values
// the forms themselves make, and the designs of inlet states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "curves/curve_fit.h"
#include "curves/design.h"

namespace {

using namespace zelbar::curves;

// The default range of the curves (35–120 °F, 20–200 gr/lb, 400–800 sfpm).
const Box kRange{{1.67, 0.00286, 2.032}, {48.9, 0.0286, 4.064}};

void expectRelative(double expected, double actual, double tolerance, const std::string& what) {
  EXPECT_LE(std::abs(actual - expected), tolerance * std::abs(expected)) << what << ": " << actual << " for "
                                                                          << expected;
}

TEST(CurveFit, RecoversTheCoefficientsOfEachFormFromItsOwnValues) {
  const std::vector<Inlet> inlets = latinHypercube(kRange, 60, 7);
  // Coefficients of the sizes a leaving humidity ratio has.
  ProductCurve product;
  product.f = {0.0021, -4.0e-5, 1.2e-6, 0.31, 2.7, 0.011};
  const double v0 = 3.1;
  product.g = {1 - 0.042 * v0 - 0.0065 * v0 * v0, 0.042, 0.0065};  // 1 at v0
  SixteenCurve sixteen;
  sixteen.c = {-0.011, 9.7e-6, 1.4e-7, 0.53, 7.9, -0.0085, 7.2e-4, 0.015,
               -0.0058, -1.0e-7, -9.2e-9, -0.011, 0.027, -0.0012, -0.0029, 0.014};
  std::vector<double> productValues, sixteenValues;
  for (const Inlet& x : inlets) {
    productValues.push_back(product(x));
    sixteenValues.push_back(sixteen(x));
  }

  const ProductCurve p = fitProduct(inlets, productValues, v0);
  for (size_t i = 0; i < kBiquadraticTerms; ++i) expectRelative(product.f[i], p.f[i], 1e-6, "f" + std::to_string(i + 1));
  for (size_t i = 0; i < kQuadraticTerms; ++i) expectRelative(product.g[i], p.g[i], 1e-6, "g" + std::to_string(i + 1));
  EXPECT_NEAR(p.g[0] + p.g[1] * v0 + p.g[2] * v0 * v0, 1.0, 1e-14) << "g is 1 at the nominal velocity";

  const SixteenCurve s = fitSixteen(inlets, sixteenValues);
  for (size_t i = 0; i < kSixteenTerms; ++i) expectRelative(sixteen.c[i], s.c[i], 1e-6, "C" + std::to_string(i + 1));
}

TEST(CurveFit, RefusesFewerPointsThanCoefficients) {
  const std::vector<Inlet> inlets = latinHypercube(kRange, 12, 1);
  const std::vector<double> values(inlets.size(), 1.0);
  EXPECT_THROW(fitSixteen(inlets, values), CurveFitFailed);
  EXPECT_NO_THROW(fitProduct(inlets, values, 3.0));
  const std::vector<Inlet> few(inlets.begin(), inlets.begin() + 7);
  EXPECT_THROW(fitProduct(few, std::vector<double>(few.size(), 1.0), 3.0), CurveFitFailed);
}

TEST(CurveDesign, LatinHypercubeFillsEverySliceOfEveryAxisOnceAndRepeatsWithItsSeed) {
  const int n = 25;
  const std::vector<Inlet> points = latinHypercube(kRange, n, 42);
  ASSERT_EQ(points.size(), static_cast<size_t>(n));
  auto slices = [&](double Inlet::*axis) {
    std::set<int> seen;
    for (const Inlet& x : points) {
      const double t = (x.*axis - kRange.low.*axis) / (kRange.high.*axis - kRange.low.*axis);
      EXPECT_GE(t, 0.0);
      EXPECT_LT(t, 1.0);
      seen.insert(static_cast<int>(t * n));
    }
    return seen.size();
  };
  EXPECT_EQ(slices(&Inlet::edbC), static_cast<size_t>(n));
  EXPECT_EQ(slices(&Inlet::ewKgKg), static_cast<size_t>(n));
  EXPECT_EQ(slices(&Inlet::velMps), static_cast<size_t>(n));

  const std::vector<Inlet> again = latinHypercube(kRange, n, 42), other = latinHypercube(kRange, n, 43);
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(points[i].edbC, again[i].edbC);
    EXPECT_EQ(points[i].velMps, again[i].velMps);
  }
  EXPECT_NE(points[0].edbC, other[0].edbC);
}

TEST(CurveDesign, FullGridHasItsCorners) {
  const std::vector<Inlet> grid = fullGrid(kRange, 3);
  ASSERT_EQ(grid.size(), 27u);
  EXPECT_EQ(grid.front().edbC, kRange.low.edbC);
  EXPECT_EQ(grid.front().ewKgKg, kRange.low.ewKgKg);
  EXPECT_EQ(grid.back().edbC, kRange.high.edbC);
  EXPECT_EQ(grid.back().velMps, kRange.high.velMps);
}

}  // namespace
