// The numerical kernel's symmetric eigenproblems checked against Eigen on
// seeded random matrices, with their size limits, and the one-based
// tridiagonalisation and QL steps.
#include <gtest/gtest.h>

#include <Eigen/Core>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "coordix/general_matrix.h"
#include "coordix/numerics.h"
#include "coordix/tests/oracle/eigen_oracle.h"

using Mat = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

namespace {

// Assigning to the row-major Mat reorders Eigen's column-major result, so a.data() can be handed
// to kernels that read row by row. The generator is shared by reference, so each draw shifts the
// ones after it.
Mat Random(int m, int n, std::mt19937& rng) { return eigenoracle::UniformMatrix(m, n, rng); }

}  // namespace

TEST(Numerics, SymmetricEigenMatchesEigen) {
  std::mt19937 rng(1602);
  std::vector<Mat> cases;
  for (int n : {2, 3, 5, 9, 12}) {
    Mat r = Random(n, n, rng);
    // Adding the transpose makes the matrix symmetric, as the kernel requires.
    cases.push_back(r + r.transpose());
  }
  Mat low = Random(9, 2, rng);
  cases.push_back(low * low.transpose());      // rank 2, seven zero eigenvalues
  cases.push_back(Mat::Identity(4, 4) * 3.0);  // one repeated eigenvalue
  Mat q = eigenoracle::RandomOrthogonal(6, rng);
  Eigen::VectorXd spread(6);
  // Sixteen orders of magnitude, both signs and a zero, so that the order by absolute value
  // differs from the signed order.
  spread << 1e8, -1e4, 1, 1e-4, -1e-8, 0;
  cases.push_back(q * spread.asDiagonal() * q.transpose());  // ill-conditioned
  for (const Mat& a : cases) {
    const int n = static_cast<int>(a.rows());
    SCOPED_TRACE(n);
    std::vector<double> values(n), vectors(static_cast<size_t>(n) * n);
    ASSERT_TRUE(NrSymmetricEigen(a.data(), n, values.data(), vectors.data()));
    const eigenoracle::SymmetricEigen oracle = eigenoracle::SelfAdjointEigen(a);
    std::vector<double> expect(oracle.values.data(), oracle.values.data() + n);
    // Eigen sorts by signed value, the kernel by magnitude. The spread case goes from -1e4, -1e-8,
    // 0, 1e-4, 1, 1e8 to 0, -1e-8, 1e-4, 1, -1e4, 1e8.
    std::sort(expect.begin(), expect.end(),
              [](double x, double y) { return std::fabs(x) < std::fabs(y); });
    // Errors grow with the size of the matrix, so the tolerances follow its norm but never drop
    // below those for norm 1.
    double scale = std::max(1.0, a.norm());
    Mat Z = Eigen::Map<Mat>(vectors.data(), n, n);
    for (int k = 0; k < n; ++k) {
      // Only magnitudes are compared, because eigenvalues of nearly equal size and opposite sign
      // may come in either order. The residual below checks the sign.
      EXPECT_NEAR(std::fabs(values[k]), std::fabs(expect[k]), 1e-12 * scale) << k;
      if (k > 0) {
        EXPECT_LE(std::fabs(values[k - 1]), std::fabs(values[k]));
      }
      Eigen::VectorXd v = Z.col(k);
      // The residual accepts either sign of a vector and, for a repeated eigenvalue, any basis of
      // its space, so no vector is compared with Eigen's directly.
      EXPECT_LT((a * v - values[k] * v).norm(), 1e-11 * scale) << k;
    }
    EXPECT_LT((Z.transpose() * Z - Mat::Identity(n, n)).norm(), 1e-12);
  }
}

TEST(Numerics, SymmetricEigenOfDiagonal) {
  double a[9] = {-3, 0, 0, 0, 1, 0, 0, 0, 2};
  double values[3], vectors[9];
  ASSERT_TRUE(NrSymmetricEigen(a, 3, values, vectors));
  EXPECT_NEAR(values[0], 1, 1e-15);
  EXPECT_NEAR(values[1], 2, 1e-15);
  EXPECT_NEAR(values[2], -3, 1e-15);
  // Vectors are stored row by row with one eigenvector per column, so component r of vector c is
  // vectors[3 * r + c].
  EXPECT_NEAR(std::fabs(vectors[3 * 1 + 0]), 1, 1e-15);  // column 0 is e1
  EXPECT_NEAR(std::fabs(vectors[3 * 2 + 1]), 1, 1e-15);  // column 1 is e2
  EXPECT_NEAR(std::fabs(vectors[3 * 0 + 2]), 1, 1e-15);  // column 2 is e0
}

TEST(Numerics, TwoSmallestUsesHeapAndRefusesLargeOrders) {
  std::mt19937 rng(1603);
  // 199 is accepted here and 200 refused below, which pins the upper limit on the order from both
  // sides.
  for (int n : {9, 199}) {
    Mat r = Random(n, n, rng);
    // This product has no negative eigenvalues, so order by magnitude and Eigen's ascending order
    // agree and columns 0 and 1 can be compared directly.
    Mat a = r * r.transpose();
    std::vector<double> first(n), second(n), values(n);
    ASSERT_TRUE(
        NrSymmetricEigenTwoSmallest(a.data(), n, first.data(), second.data(), values.data(), true));
    const eigenoracle::SymmetricEigen oracle = eigenoracle::SelfAdjointEigen(a);  // all >= 0
    double scale = a.norm();
    EXPECT_NEAR(values[0], oracle.values(0), 1e-10 * scale);
    EXPECT_NEAR(values[1], oracle.values(1), 1e-10 * scale);
    Eigen::Map<Eigen::VectorXd> f(first.data(), n), s(second.data(), n);
    // Unit vectors that agree up to sign have a dot product of 1 or -1. The tolerance is loose
    // because close eigenvalues make the directions sensitive to rounding.
    EXPECT_NEAR(std::fabs(f.dot(oracle.vectors.col(0))), 1.0, 1e-6);
    EXPECT_NEAR(std::fabs(s.dot(oracle.vectors.col(1))), 1.0, 1e-6);
  }
  std::vector<double> big(200 * 200, 0.0), out(200);
  EXPECT_FALSE(
      NrSymmetricEigenTwoSmallest(big.data(), 200, out.data(), out.data(), out.data(), true));
  // A matrix of order 1 has no second eigenpair to return.
  EXPECT_FALSE(
      NrSymmetricEigenTwoSmallest(big.data(), 1, out.data(), out.data(), out.data(), true));
}

TEST(Numerics, TridiagonalAndQlOneBased) {
  std::mt19937 rng(1607);
  const int n = 6;
  Mat r = Random(n, n, rng);
  Mat a = r + r.transpose();
  double** z = NrDoubleMatrixAlloc(1, n, 1, n);
  double* d = NrDoubleVectorAlloc(1, n);
  double* e = NrDoubleVectorAlloc(1, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) z[i + 1][j + 1] = a(i, j);
  // The reduction leaves its accumulated transformation in z, and the QL step turns that into
  // eigenvectors of the original matrix. The calls must therefore run in this order on the same z,
  // d and e.
  NrTridiagonalize(z, n, d, e);
  // Order 6 has only five off-diagonal elements, held in e[2] to e[6], so e[1] is a spare slot set
  // to zero.
  EXPECT_EQ(e[1], 0.0);
  NrTridiagonalQl(d, e, n, z);
  for (int k = 1; k <= n; ++k) {
    Eigen::VectorXd v(n);
    for (int i = 0; i < n; ++i) v(i) = z[i + 1][k];
    EXPECT_LT((a * v - d[k] * v).norm(), 1e-12);
  }
  // The arrays are freed with the same index bounds they were allocated with.
  NrDoubleMatrixFree(z, 1, n, 1, n);
  NrDoubleVectorFree(d, 1, n);
  NrDoubleVectorFree(e, 1, n);
}
