/*
 * Draws reproducible matrices from the caller's generator and advances it; the orthogonal one uses
 * up n * n values and keeps only Q of their QR factorisation.
 */
#include <Eigen/QR>

#include "coordix/tests/oracle/eigen_oracle.h"

namespace eigenoracle {

Eigen::MatrixXd UniformMatrix(int rows, int cols, std::mt19937& rng) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Eigen::MatrixXd a(rows, cols);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) a(i, j) = u(rng);
  return a;
}

Eigen::MatrixXd RandomOrthogonal(int n, std::mt19937& rng) {
  const Eigen::HouseholderQR<Eigen::MatrixXd> qr(UniformMatrix(n, n, rng));
  return qr.householderQ();
}

}  // namespace eigenoracle
