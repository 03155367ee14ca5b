/*
 * Runs Eigen's Jacobi SVD; u and v stay empty unless vectors are requested, so read them only
 * then.
 */
#include <Eigen/SVD>

#include "coordix/tests/oracle/eigen_oracle.h"

namespace eigenoracle {

Svd JacobiSvd(const Eigen::MatrixXd& a, bool vectors) {
  const Eigen::JacobiSVD<Eigen::MatrixXd> svd(
      a, vectors ? Eigen::ComputeThinU | Eigen::ComputeThinV : 0);
  Svd out{svd.singularValues(), {}, {}};
  if (vectors) {
    out.u = svd.matrixU();
    out.v = svd.matrixV();
  }
  return out;
}

}  // namespace eigenoracle
