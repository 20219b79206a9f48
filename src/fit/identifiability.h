#pragma once
// The parameters that a fit's points cannot determine.
#include <vector>

#include "fit/fit.h"

namespace zelbar::fit {

// From the Jacobian at the solution (m residuals × n parameters,
// row-major): true for a parameter whose column is near zero or that takes
// a share of a direction of almost zero singular value.
std::vector<bool> undetermined(const std::vector<double>& jac, size_t m, size_t n, const std::vector<double>& x,
                               const std::vector<Parameter>& params, const Options& options);

}  // namespace zelbar::fit
