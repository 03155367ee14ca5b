// The seeded matrices the kernel benchmarks share, so that the kernel and
// each of Eigen's decompositions compile in files of their own: one Eigen
// decomposition costs a unit more than ten seconds of compile time.
#pragma once

#include <Eigen/Core>
#include <random>

namespace corebench {

using Mat = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

inline Mat Random(int m, int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Mat a(m, n);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j) a(i, j) = u(rng);
  return a;
}

inline Mat Symmetric9() {
  Mat r = Random(9, 9, 17);
  return r + r.transpose();
}

}  // namespace corebench
