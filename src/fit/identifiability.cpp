#include "fit/identifiability.h"

#include <algorithm>
#include <cmath>

#include "fit/symmetric_eigen.h"

namespace zelbar::fit {

namespace {

// A column of the Jacobian (scaled to a relative change of its parameter)
// whose norm stays below this, in scaled residual units (1 K, 1 g/kg), moves
// no output by more than a millionth of a kelvin for a 100 % change.
constexpr double kZeroColumn = 1e-6;
// Singular values of the Jacobian with its columns scaled to unit norm below
// this share of the largest mark a direction the points cannot determine:
// the central differences hold about three digits where the cyclic
// iteration's stopping noise enters.
constexpr double kSingularShare = 1e-3;
// A parameter taking at least this share of such a direction is named.
constexpr double kNullDirectionShare = 0.2;

// The Jacobian's columns per relative change of each parameter (or of the
// floor step's scale), scaled to unit length; empty for a column near zero.
std::vector<std::vector<double>> unitColumns(const std::vector<double>& jac, size_t m, size_t n,
                                             const std::vector<double>& x, const std::vector<Parameter>& params,
                                             const Options& options) {
  std::vector<std::vector<double>> columns(n, std::vector<double>(m));
  for (size_t i = 0; i < n; ++i) {
    const double scale =
        std::max(std::abs(x[i]), options.floorStep / options.relativeStep * (params[i].high - params[i].low));
    double norm = 0;
    for (size_t r = 0; r < m; ++r) {
      columns[i][r] = jac[r * n + i] * scale;
      norm += columns[i][r] * columns[i][r];
    }
    norm = std::sqrt(norm);
    if (norm < kZeroColumn) {
      columns[i].clear();
      continue;
    }
    for (double& e : columns[i]) e /= norm;
  }
  return columns;
}

// The normal matrix of the columns `kept`.
std::vector<double> normalMatrix(const std::vector<std::vector<double>>& columns, const std::vector<size_t>& kept) {
  const size_t k = kept.size();
  std::vector<double> normal(k * k);
  for (size_t a = 0; a < k; ++a)
    for (size_t b = 0; b < k; ++b)
      for (size_t r = 0; r < columns[kept[a]].size(); ++r) normal[a * k + b] += columns[kept[a]][r] * columns[kept[b]][r];
  return normal;
}

}  // namespace

// The parameters that the points cannot determine, from the Jacobian at the
// solution: a column near zero, or a share of a direction of (almost) zero
// singular value once the columns are scaled alike (the eigenvalues of the
// normal matrix of unit columns are the squared singular values).
std::vector<bool> undetermined(const std::vector<double>& jac, size_t m, size_t n, const std::vector<double>& x,
                               const std::vector<Parameter>& params, const Options& options) {
  const std::vector<std::vector<double>> columns = unitColumns(jac, m, n, x, params, options);
  std::vector<bool> out(n, false);
  std::vector<size_t> kept;
  for (size_t i = 0; i < n; ++i) {
    if (columns[i].empty())
      out[i] = true;
    else
      kept.push_back(i);
  }
  const size_t k = kept.size();
  if (k < 2) return out;
  const SymmetricEigen eigen = symmetricEigen(normalMatrix(columns, kept), k);
  for (size_t s = 0; s < k; ++s) {
    if (eigen.values[s] >= kSingularShare * kSingularShare * eigen.values[0]) continue;
    for (size_t c = 0; c < k; ++c)
      if (std::abs(eigen.vectors[s][c]) >= kNullDirectionShare) out[kept[c]] = true;
  }
  return out;
}

std::optional<double> normalConditionNumber(const std::vector<double>& jac, size_t m, size_t n,
                                            const std::vector<double>& x, const std::vector<Parameter>& params,
                                            const Options& options, const std::vector<bool>& left) {
  const std::vector<std::vector<double>> columns = unitColumns(jac, m, n, x, params, options);
  std::vector<size_t> kept;
  for (size_t i = 0; i < n; ++i)
    if (!left[i] && !columns[i].empty()) kept.push_back(i);
  if (kept.size() < 2) return std::nullopt;
  const SymmetricEigen eigen = symmetricEigen(normalMatrix(columns, kept), kept.size());
  const double smallest = eigen.values.back();
  if (!(smallest > 0)) return std::nullopt;
  return eigen.values.front() / smallest;
}

}  // namespace zelbar::fit
