// The eigen decomposition behind the fit's test for directions the points
// cannot determine.
#include "fit/symmetric_eigen.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using zelbar::fit::symmetricEigen;

TEST(SymmetricEigen, ValuesDescendAndVectorsReproduceTheMatrix) {
  const struct {
    std::vector<double> a;
    size_t n;
    std::vector<double> values;
  } cases[] = {
      {{5}, 1, {5}},
      {{1, 0, 0, 0, 3, 0, 0, 0, 2}, 3, {3, 2, 1}},
      {{2, 1, 1, 2}, 2, {3, 1}},
      // Two equal columns scaled to unit length: one direction has no weight.
      {{1, 1, 0.5, 1, 1, 0.5, 0.5, 0.5, 1}, 3, {}},
  };
  for (const auto& c : cases) {
    const auto e = symmetricEigen(c.a, c.n);
    ASSERT_EQ(e.values.size(), c.n);
    for (size_t k = 0; k < c.values.size(); ++k) EXPECT_NEAR(e.values[k], c.values[k], 1e-12);
    for (size_t k = 1; k < c.n; ++k) EXPECT_GE(e.values[k - 1], e.values[k]);
    for (size_t i = 0; i < c.n; ++i)
      for (size_t j = 0; j < c.n; ++j) {
        double sum = 0;
        for (size_t k = 0; k < c.n; ++k) sum += e.vectors[k][i] * e.values[k] * e.vectors[k][j];
        EXPECT_NEAR(sum, c.a[i * c.n + j], 1e-12) << i << "," << j;
      }
  }
  const auto singular = symmetricEigen(cases[3].a, 3);
  EXPECT_NEAR(singular.values[2], 0, 1e-12);
  EXPECT_NEAR(std::abs(singular.vectors[2][0]), std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(singular.vectors[2][0], -singular.vectors[2][1], 1e-12);
  EXPECT_NEAR(singular.vectors[2][2], 0, 1e-12);
}

}  // namespace
