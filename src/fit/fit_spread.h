#pragma once
// The spread of a fit at its solution: the residuals' standard deviation
// for the degrees of freedom and the fitted parameters' standard errors and
// correlations.
#include <ceres/problem.h>

#include <vector>

#include "fit/fit.h"

namespace zelbar::fit {

// `problem` holds the parameters `x` as one block, at the solution, those
// marked in `lost` held constant; `residuals` are its residuals there. The
// standard deviation divides the sum of squares by the measured values less
// the parameters fitted; the standard errors and correlations come from
// the covariance of `problem` at x scaled by its square, and stay empty for
// a lost parameter (and where the covariance cannot be computed).
void spreadAtSolution(ceres::Problem& problem, std::vector<double>& x, const std::vector<double>& residuals,
                      const std::vector<bool>& lost, FitReport& report);

}  // namespace zelbar::fit
