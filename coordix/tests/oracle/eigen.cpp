/*
 * Solves symmetric eigenproblems with Eigen, whose solver reads only the lower triangle of its
 * input.
 */
#include <Eigen/Eigenvalues>

#include "coordix/tests/oracle/eigen_oracle.h"

namespace eigenoracle {

SymmetricEigen SelfAdjointEigen(const Eigen::MatrixXd& a) {
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(a);
  return {solver.eigenvalues(), solver.eigenvectors()};
}

}  // namespace eigenoracle
