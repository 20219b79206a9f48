#pragma once
// Eigenvalues and eigenvectors of a small symmetric matrix (cyclic Jacobi
// rotations), for the normal matrix of a fit: a dozen parameters at most.
#include <cstddef>
#include <vector>

namespace zelbar::fit {

struct SymmetricEigen {
  std::vector<double> values;                // descending
  std::vector<std::vector<double>> vectors;  // vectors[k] belongs to values[k], unit length
};

// `a` is n×n, row-major, symmetric.
SymmetricEigen symmetricEigen(std::vector<double> a, size_t n);

}  // namespace zelbar::fit
