/*
 * Answers inverse, solve and rank requests by factoring the matrix with full pivoting afresh on
 * each call.
 */
#include <Eigen/LU>

#include "coordix/tests/oracle/eigen_oracle.h"

namespace eigenoracle {

Eigen::MatrixXd FullPivInverse(const Eigen::MatrixXd& a) {
  return Eigen::FullPivLU<Eigen::MatrixXd>(a).inverse();
}

Eigen::MatrixXd FullPivSolve(const Eigen::MatrixXd& a, const Eigen::MatrixXd& b) {
  return a.fullPivLu().solve(b);
}

Eigen::Index FullPivRank(const Eigen::MatrixXd& a) {
  return Eigen::FullPivLU<Eigen::MatrixXd>(a).rank();
}

}  // namespace eigenoracle
