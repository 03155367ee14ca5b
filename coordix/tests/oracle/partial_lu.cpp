/*
 * Computes inverse and determinant through Eigen's dense-matrix members, without testing for
 * singularity.
 */
#include <Eigen/LU>

#include "coordix/tests/oracle/eigen_oracle.h"

namespace eigenoracle {

Eigen::MatrixXd Inverse(const Eigen::MatrixXd& a) { return a.inverse(); }

double Determinant(const Eigen::MatrixXd& a) { return a.determinant(); }

}  // namespace eigenoracle
