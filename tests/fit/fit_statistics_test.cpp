// The fit's statistics on problems whose answers are textbook formulas: a
// straight line through points (residual standard deviation with its
// degrees of freedom, standard errors, correlation), the same with its slope
// held, and which parameters a Jacobian leaves undetermined.
#include <ceres/ceres.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "fit/fit_spread.h"
#include "fit/identifiability.h"

namespace zelbar::fit {
namespace {

// Residuals a + b t - y of a line through the points (t, y).
class Line final : public ceres::CostFunction {
 public:
  Line(std::vector<double> t, std::vector<double> y) : t_(std::move(t)), y_(std::move(y)) {
    set_num_residuals(static_cast<int>(t_.size()));
    mutable_parameter_block_sizes()->push_back(2);
  }
  bool Evaluate(double const* const* p, double* r, double** jac) const override {
    for (size_t i = 0; i < t_.size(); ++i) {
      r[i] = p[0][0] + p[0][1] * t_[i] - y_[i];
      if (jac && jac[0]) {
        jac[0][2 * i] = 1;
        jac[0][2 * i + 1] = t_[i];
      }
    }
    return true;
  }

 private:
  std::vector<double> t_, y_;
};

const std::vector<double> kT = {0, 1, 2, 3, 4, 5, 7};
const std::vector<double> kY = {1.1, 2.9, 5.2, 6.8, 9.1, 11.0, 14.6};

double mean(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / v.size(); }

TEST(FitStatistics, AStraightLineGivesTheTextbookSpread) {
  const double m = kT.size(), tBar = mean(kT), yBar = mean(kY);
  double sxx = 0, sxy = 0;
  for (size_t i = 0; i < kT.size(); ++i) {
    sxx += (kT[i] - tBar) * (kT[i] - tBar);
    sxy += (kT[i] - tBar) * (kY[i] - yBar);
  }
  const double b = sxy / sxx, a = yBar - b * tBar;
  std::vector<double> x = {a, b}, residuals;
  double ssr = 0;
  for (size_t i = 0; i < kT.size(); ++i) {
    residuals.push_back(a + b * kT[i] - kY[i]);
    ssr += residuals.back() * residuals.back();
  }
  ceres::Problem::Options po;
  po.cost_function_ownership = ceres::TAKE_OWNERSHIP;
  ceres::Problem problem(po);
  problem.AddResidualBlock(new Line(kT, kY), nullptr, x.data());
  FitReport report;
  spreadAtSolution(problem, x, residuals, {false, false}, report);

  const double s = std::sqrt(ssr / (m - 2));  // two parameters fitted
  EXPECT_NEAR(report.residualSigma, s, 1e-12 * s);
  ASSERT_TRUE(report.standardErrors[0] && report.standardErrors[1]);
  EXPECT_NEAR(*report.standardErrors[0], s * std::sqrt(1 / m + tBar * tBar / sxx), 1e-9 * s);
  EXPECT_NEAR(*report.standardErrors[1], s / std::sqrt(sxx), 1e-9 * s);
  ASSERT_TRUE(report.correlation[0][1] && report.correlation[1][0]);
  EXPECT_NEAR(*report.correlation[0][1], -tBar / std::sqrt(sxx / m + tBar * tBar), 1e-9);
  EXPECT_NEAR(*report.correlation[1][0], *report.correlation[0][1], 1e-15);
  EXPECT_NEAR(*report.correlation[0][0], 1, 1e-12);
}

// The slope held at 2 (not identifiable): one parameter fitted, the
// intercept the mean of y - 2 t, its standard error s / sqrt(m).
TEST(FitStatistics, AHeldParameterLeavesTheDegreesOfFreedomAndHasNoSpread) {
  const double m = kT.size(), slope = 2;
  double a = 0;
  for (size_t i = 0; i < kT.size(); ++i) a += (kY[i] - slope * kT[i]) / m;
  std::vector<double> x = {a, slope}, residuals;
  double ssr = 0;
  for (size_t i = 0; i < kT.size(); ++i) {
    residuals.push_back(a + slope * kT[i] - kY[i]);
    ssr += residuals.back() * residuals.back();
  }
  ceres::Problem problem;
  problem.AddResidualBlock(new Line(kT, kY), nullptr, x.data());
  problem.SetManifold(x.data(), new ceres::SubsetManifold(2, {1}));
  FitReport report;
  spreadAtSolution(problem, x, residuals, {false, true}, report);

  const double s = std::sqrt(ssr / (m - 1));
  EXPECT_NEAR(report.residualSigma, s, 1e-12 * s);
  ASSERT_TRUE(report.standardErrors[0]);
  EXPECT_NEAR(*report.standardErrors[0], s / std::sqrt(m), 1e-9 * s);
  EXPECT_FALSE(report.standardErrors[1]);
  EXPECT_FALSE(report.correlation[0][1]);
  EXPECT_FALSE(report.correlation[1][1]);
}

// Columns of a Jacobian (m rows) as the fit takes them, row-major.
std::vector<double> rowMajor(const std::vector<std::vector<double>>& columns) {
  std::vector<double> jac;
  for (size_t r = 0; r < columns[0].size(); ++r)
    for (const auto& c : columns) jac.push_back(c[r]);
  return jac;
}

TEST(Identifiability, CollinearColumnsAreNamedAndIndependentOnesNot) {
  const Options options;
  // Parameters at 1 within 0.5 to 2: a column counts per relative change as it stands.
  auto named = [&](const std::vector<std::vector<double>>& columns) {
    const size_t n = columns.size(), m = columns[0].size();
    const std::vector<Parameter> params(n, Parameter{"p", 0.5, 2, 1});
    return undetermined(rowMajor(columns), m, n, std::vector<double>(n, 1), params, options);
  };
  // Two unit columns at an angle θ leave singular values in the ratio
  // tan(θ / 2): below 1e-3 of the largest the pair is undetermined.
  auto atAngle = [](double theta) {
    return std::vector<std::vector<double>>{{1, 0, 0}, {std::cos(theta), std::sin(theta), 0}, {0, 0, 1}};
  };
  const struct {
    const char* what;
    std::vector<std::vector<double>> columns;
    std::vector<bool> undetermined;
  } cases[] = {
      {"one column twice the other", {{1, 2, 3}, {2, 4, 6}}, {true, true}},
      {"independent columns", {{1, 1, 1}, {0, 1, 2}}, {false, false}},
      {"a collinear pair beside an independent column", {{1, 2, 3}, {-2, -4, -6}, {1, 0, 0}}, {true, true, false}},
      {"at an angle just below the threshold", atAngle(2 * std::atan(0.95e-3)), {true, true, false}},
      {"at an angle just above it", atAngle(2 * std::atan(1.05e-3)), {false, false, false}},
      {"a column of norm just below 1e-6", {{0.9e-6, 0, 0}, {0, 1, 0}}, {true, false}},
      {"a column of norm just above 1e-6", {{1.1e-6, 0, 0}, {0, 1, 0}}, {false, false}},
  };
  for (const auto& c : cases) EXPECT_EQ(named(c.columns), c.undetermined) << c.what;
}

}  // namespace
}  // namespace zelbar::fit
