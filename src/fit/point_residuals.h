#pragma once
// The residuals of a set of points and their derivatives by central
// differences, at given parameter values; the points of one evaluation
// calculated side by side.
#include <vector>

#include "fit/fit.h"
#include "fit/point_runner.h"

namespace zelbar::fit {

// One kelvin or one g/kg in a case's units: the scale of a residual.
double residualUnit(size_t output, cases::UnitSystem u);

// One measured value of one point.
struct Residual {
  size_t point;  // index into the points used
  size_t output;
  double measured;
  double factor;  // sqrt(weight) / residual unit
};

class PointResiduals {
 public:
  PointResiduals(const cases::Case& base, std::vector<const Point*> points, const std::vector<Parameter>& params,
                 const Options& options, PointRunner& runner);

  size_t residualCount() const { return residuals_.size(); }
  size_t parameterCount() const { return params_.size(); }

  // The central-difference step of parameter i at the value x.
  double step(size_t i, double x) const;

  // The points calculated at each set of values, set by set.
  std::vector<PointRun> runAt(const std::vector<std::vector<double>>& xs);

  // Residuals and (when `jacobian`) their derivatives, row-major, at x.
  // False when a point fails at x.
  bool evaluate(const double* x, double* residuals, double* jacobian);

 private:
  std::vector<const Point*> points_;
  const std::vector<Parameter>& params_;
  const Options& options_;
  PointRunner& runner_;
  std::vector<Residual> residuals_;
  std::vector<double> cachedAt_, cachedResiduals_, cachedJacobian_;
  bool cachedOk_ = false;
};

}  // namespace zelbar::fit
