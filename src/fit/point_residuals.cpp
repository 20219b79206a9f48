#include "fit/point_residuals.h"

#include <algorithm>
#include <cmath>

#include "model/units.h"

namespace zelbar::fit {

double residualUnit(size_t output, cases::UnitSystem u) {
  if (u == cases::UnitSystem::SI) return 1;
  return isTemperatureOutput(output) ? 1.8 : units::kGrainsPerLb / units::kGramsPerKg;
}

PointResiduals::PointResiduals(const cases::Case& base, std::vector<const Point*> points,
                               const std::vector<Parameter>& params, const Options& options, PointRunner& runner)
    : points_(std::move(points)), params_(params), options_(options), runner_(runner) {
  for (size_t p = 0; p < points_.size(); ++p)
    for (size_t k = 0; k < kOutputs; ++k)
      if (points_[p]->measured[k])
        residuals_.push_back(
            {p, k, *points_[p]->measured[k], std::sqrt(points_[p]->weight) / residualUnit(k, base.units)});
}

double PointResiduals::step(size_t i, double x) const {
  const Parameter& p = params_[i];
  return std::max(options_.relativeStep * std::abs(x), options_.floorStep * (p.high - p.low));
}

std::vector<PointRun> PointResiduals::runAt(const std::vector<std::vector<double>>& xs) {
  std::vector<cases::Case> cs;
  for (const std::vector<double>& x : xs)
    for (const Point* p : points_) {
      cases::Case c = p->input;
      for (size_t i = 0; i < params_.size(); ++i) parameterValue(c, params_[i].name) = x[i];
      cs.push_back(std::move(c));
    }
  return runner_.run(cs, options_.cancel);
}

bool PointResiduals::evaluate(const double* x, double* residuals, double* jacobian) {
  const size_t n = params_.size(), m = residuals_.size(), np = points_.size();
  std::vector<double> at(x, x + n);
  if (at == cachedAt_ && (!jacobian || !cachedJacobian_.empty())) {
    if (!cachedOk_) return false;
    std::copy(cachedResiduals_.begin(), cachedResiduals_.end(), residuals);
    if (jacobian) std::copy(cachedJacobian_.begin(), cachedJacobian_.end(), jacobian);
    return true;
  }
  std::vector<std::vector<double>> xs = {at};
  std::vector<double> plusX(n), minusX(n);
  if (jacobian) {
    for (size_t i = 0; i < n; ++i) {
      const double h = step(i, at[i]);
      plusX[i] = std::min(at[i] + h, params_[i].high);
      minusX[i] = std::max(at[i] - h, params_[i].low);
      xs.push_back(at);
      xs.back()[i] = plusX[i];
      xs.push_back(at);
      xs.back()[i] = minusX[i];
    }
  }
  const std::vector<PointRun> runs = runAt(xs);
  cachedAt_ = at;
  cachedJacobian_.clear();
  cachedOk_ = std::none_of(runs.begin(), runs.begin() + static_cast<long>(np),
                           [](const PointRun& r) { return r.error.has_value(); });
  if (!cachedOk_) return false;
  cachedResiduals_.assign(m, 0);
  for (size_t r = 0; r < m; ++r) {
    const Residual& res = residuals_[r];
    cachedResiduals_[r] = (*runs[res.point].outputs[res.output] - res.measured) * res.factor;
  }
  std::copy(cachedResiduals_.begin(), cachedResiduals_.end(), residuals);
  if (!jacobian) return true;
  cachedJacobian_.assign(m * n, 0);
  for (size_t i = 0; i < n; ++i) {
    const std::vector<PointRun>::const_iterator plus = runs.begin() + static_cast<long>((1 + 2 * i) * np);
    const std::vector<PointRun>::const_iterator minus = plus + static_cast<long>(np);
    for (size_t r = 0; r < m; ++r) {
      const Residual& res = residuals_[r];
      // A side that fails leaves a one-sided difference; both failing, none.
      const PointRun& up = plus[static_cast<long>(res.point)];
      const PointRun& down = minus[static_cast<long>(res.point)];
      const PointRun& centre = runs[res.point];
      const PointRun& hi = up.error ? centre : up;
      const PointRun& lo = down.error ? centre : down;
      const double dx = (up.error ? at[i] : plusX[i]) - (down.error ? at[i] : minusX[i]);
      if (dx > 0) cachedJacobian_[r * n + i] = (*hi.outputs[res.output] - *lo.outputs[res.output]) / dx * res.factor;
    }
  }
  std::copy(cachedJacobian_.begin(), cachedJacobian_.end(), jacobian);
  return true;
}

}  // namespace zelbar::fit
