#pragma once
// The parameters that a fit's points cannot determine.
#include <optional>
#include <vector>

#include "fit/fit.h"

namespace zelbar::fit {

// From the Jacobian at the solution (m residuals × n parameters,
// row-major): true for a parameter whose column is near zero or that takes
// a share of a direction of almost zero singular value.
std::vector<bool> undetermined(const std::vector<double>& jac, size_t m, size_t n, const std::vector<double>& x,
                               const std::vector<Parameter>& params, const Options& options);

// The condition number of the normal matrix of the parameters not `left`
// out, their Jacobian columns scaled to unit length: its largest eigenvalue
// over its smallest; none for fewer than two such parameters or a singular
// matrix.
std::optional<double> normalConditionNumber(const std::vector<double>& jac, size_t m, size_t n,
                                            const std::vector<double>& x, const std::vector<Parameter>& params,
                                            const Options& options, const std::vector<bool>& left);

}  // namespace zelbar::fit
