#pragma once
// Least-squares fits of the two curve forms to a wheel's values at a set of
// process inlet states (Ceres Solver).
#include <stdexcept>
#include <vector>

#include "curves/curve_forms.h"

namespace zelbar::curves {

// A fit that could not be made (too few points, the solver failing).
struct CurveFitFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The product form, fitted as one problem: f over (edb, ew) and g over the
// velocity, g held to 1 at `nominalVelMps` (the programs' convention).
ProductCurve fitProduct(const std::vector<Inlet>& inlets, const std::vector<double>& values, double nominalVelMps);

// The sixteen-term form, a linear least-squares problem. Every inlet's
// temperature, humidity ratio and velocity must be above 0 (logarithms).
SixteenCurve fitSixteen(const std::vector<Inlet>& inlets, const std::vector<double>& values);

// The coefficients that bring `rows · x` closest to `values`: the linear
// problem underneath both fits.
std::vector<double> linearLeastSquares(const std::vector<std::vector<double>>& rows, const std::vector<double>& values);

}  // namespace zelbar::curves
