// Both fits run Ceres's Levenberg–Marquardt with dense QR: the linear
// problem converges in a step or two, the product form from the start the
// linear fit of f alone gives it (g = 1).
#include "curves/curve_fit.h"

#include <ceres/ceres.h>

#include <cmath>
#include <string>

namespace zelbar::curves {

namespace {

constexpr int kMaxIterations = 200;
constexpr double kTolerance = 1e-16;  // function, gradient and parameter tolerances

// One point of a linear problem: row · x − value.
class LinearResidual final : public ceres::CostFunction {
 public:
  LinearResidual(const std::vector<double>& row, double value) : row_(row), value_(value) {
    set_num_residuals(1);
    mutable_parameter_block_sizes()->push_back(static_cast<int32_t>(row.size()));
  }
  bool Evaluate(double const* const* x, double* residual, double** jacobian) const override {
    double sum = -value_;
    for (size_t i = 0; i < row_.size(); ++i) sum += row_[i] * x[0][i];
    residual[0] = sum;
    if (jacobian && jacobian[0])
      for (size_t i = 0; i < row_.size(); ++i) jacobian[0][i] = row_[i];
    return std::isfinite(sum);
  }

 private:
  const std::vector<double>& row_;
  double value_;
};

// One point of the product form: f(edb, ew) · g(v) − value, with
// g = 1 + b·(v − v0) + c·(v² − v0²) so that g(v0) = 1.
class ProductResidual final : public ceres::CostFunction {
 public:
  ProductResidual(const Inlet& x, double value, double v0)
      : terms_(biquadraticTerms(x.edbC, x.ewKgKg)),
        dv_(x.velMps - v0),
        dv2_(x.velMps * x.velMps - v0 * v0),
        value_(value) {
    set_num_residuals(1);
    mutable_parameter_block_sizes()->push_back(static_cast<int32_t>(kBiquadraticTerms));
    mutable_parameter_block_sizes()->push_back(2);
  }
  bool Evaluate(double const* const* x, double* residual, double** jacobian) const override {
    const double* f = x[0];
    const double* bc = x[1];
    double fv = 0;
    for (size_t i = 0; i < kBiquadraticTerms; ++i) fv += f[i] * terms_[i];
    const double gv = 1 + bc[0] * dv_ + bc[1] * dv2_;
    residual[0] = fv * gv - value_;
    if (jacobian) {
      if (jacobian[0])
        for (size_t i = 0; i < kBiquadraticTerms; ++i) jacobian[0][i] = terms_[i] * gv;
      if (jacobian[1]) {
        jacobian[1][0] = fv * dv_;
        jacobian[1][1] = fv * dv2_;
      }
    }
    return std::isfinite(residual[0]);
  }

 private:
  std::array<double, kBiquadraticTerms> terms_;
  double dv_, dv2_, value_;
};

void solve(ceres::Problem& problem, const char* form) {
  ceres::Solver::Options options;
  options.linear_solver_type = ceres::DENSE_QR;
  options.max_num_iterations = kMaxIterations;
  options.function_tolerance = kTolerance;
  options.gradient_tolerance = kTolerance;
  options.parameter_tolerance = kTolerance;
  options.logging_type = ceres::SILENT;
  options.minimizer_progress_to_stdout = false;
  options.num_threads = 1;
  ceres::Solver::Summary summary;
  ceres::Solve(options, &problem, &summary);
  if (!summary.IsSolutionUsable())
    throw CurveFitFailed(std::string("the fit of the ") + form + " form failed: " + summary.message);
}

void needPoints(size_t points, size_t coefficients, const char* form) {
  if (points < coefficients)
    throw CurveFitFailed(std::string("the ") + form + " form has " + std::to_string(coefficients) +
                         " coefficients but there are only " + std::to_string(points) + " points to fit");
}

}  // namespace

std::vector<double> linearLeastSquares(const std::vector<std::vector<double>>& rows, const std::vector<double>& values) {
  const size_t n = rows.empty() ? 0 : rows.front().size();
  needPoints(rows.size(), n, "linear");
  std::vector<double> x(n, 0.0);
  ceres::Problem problem;
  for (size_t p = 0; p < rows.size(); ++p) problem.AddResidualBlock(new LinearResidual(rows[p], values[p]), nullptr, x.data());
  solve(problem, "linear");
  return x;
}

ProductCurve fitProduct(const std::vector<Inlet>& inlets, const std::vector<double>& values, double v0) {
  needPoints(inlets.size(), kBiquadraticTerms + 2, "product");
  // Start: f fitted with g = 1.
  std::vector<std::vector<double>> rows;
  for (const Inlet& x : inlets) {
    const auto t = biquadraticTerms(x.edbC, x.ewKgKg);
    rows.emplace_back(t.begin(), t.end());
  }
  const std::vector<double> start = linearLeastSquares(rows, values);
  std::array<double, kBiquadraticTerms> f{};
  for (size_t i = 0; i < kBiquadraticTerms; ++i) f[i] = start[i];
  std::array<double, 2> bc{0, 0};
  ceres::Problem problem;
  for (size_t p = 0; p < inlets.size(); ++p)
    problem.AddResidualBlock(new ProductResidual(inlets[p], values[p], v0), nullptr, f.data(), bc.data());
  solve(problem, "product");
  ProductCurve out;
  out.f = f;
  out.g = {1 - bc[0] * v0 - bc[1] * v0 * v0, bc[0], bc[1]};
  return out;
}

SixteenCurve fitSixteen(const std::vector<Inlet>& inlets, const std::vector<double>& values) {
  needPoints(inlets.size(), kSixteenTerms, "sixteen-term");
  std::vector<std::vector<double>> rows;
  for (const Inlet& x : inlets) {
    const auto t = sixteenTerms(x);
    rows.emplace_back(t.begin(), t.end());
  }
  const std::vector<double> c = linearLeastSquares(rows, values);
  SixteenCurve out;
  for (size_t i = 0; i < kSixteenTerms; ++i) out.c[i] = c[i];
  return out;
}

}  // namespace zelbar::curves
