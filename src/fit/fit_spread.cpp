#include "fit/fit_spread.h"

#include <ceres/covariance.h>

#include <algorithm>
#include <cmath>

namespace zelbar::fit {

void spreadAtSolution(ceres::Problem& problem, std::vector<double>& x, const std::vector<double>& residuals,
                      const std::vector<bool>& lost, FitReport& report) {
  const size_t n = x.size(), m = residuals.size();
  const size_t free = n - static_cast<size_t>(std::count(lost.begin(), lost.end(), true));
  double sumSquares = 0;
  for (double r : residuals) sumSquares += r * r;
  report.residualSigma = std::sqrt(sumSquares / static_cast<double>(m - free));
  report.standardErrors.assign(n, std::nullopt);
  report.correlation.assign(n, std::vector<std::optional<double>>(n));
  if (free == 0) return;
  ceres::Covariance::Options co;
  co.algorithm_type = ceres::DENSE_SVD;
  co.null_space_rank = -1;
  co.num_threads = 1;
  ceres::Covariance covariance(co);
  const std::vector<std::pair<const double*, const double*>> blocks = {{x.data(), x.data()}};
  std::vector<double> cov(n * n, 0);
  if (!covariance.Compute(blocks, &problem) || !covariance.GetCovarianceBlock(x.data(), x.data(), cov.data())) return;
  const double variance = report.residualSigma * report.residualSigma;
  for (size_t i = 0; i < n; ++i) {
    if (lost[i] || !(cov[i * n + i] > 0)) continue;
    report.standardErrors[i] = std::sqrt(cov[i * n + i] * variance);
    for (size_t k = 0; k < n; ++k)
      if (!lost[k] && cov[k * n + k] > 0)
        report.correlation[i][k] = cov[i * n + k] / std::sqrt(cov[i * n + i] * cov[k * n + k]);
  }
}

}  // namespace zelbar::fit
