// The numerical kernel's SVD checked against Eigen on seeded random
// matrices: square, tall, wide, ill-conditioned, rank-deficient.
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

Mat Random(int m, int n, std::mt19937& rng) { return eigenoracle::UniformMatrix(m, n, rng); }

Mat Orthogonal(int n, std::mt19937& rng) { return eigenoracle::RandomOrthogonal(n, rng); }

// U diag(sigma) V^T with chosen singular values.
Mat WithSingularValues(int m, int n, const std::vector<double>& sigma, std::mt19937& rng) {
  Mat U = Orthogonal(m, rng), V = Orthogonal(n, rng);
  Mat S = Mat::Zero(m, n);
  // Values beyond the given ones stay zero. The list must not be longer than the smaller
  // dimension, or the write would leave the diagonal.
  for (size_t k = 0; k < sigma.size(); ++k) S(k, k) = sigma[k];
  return U * S * V.transpose();
}

// Zero-based copies of one decomposition of an m x n matrix: U is m x n, V is n x n and w has n
// entries, also when the matrix is wide.
struct SvdResult {
  Mat U, V;
  Eigen::VectorXd w;
};

// Runs the kernel on a one-based copy, so the caller's matrix is left alone. The kernel overwrites
// A with the left vectors, which is why U is read from A afterwards.
SvdResult OurSvd(const Mat& a, bool sort) {
  const int m = static_cast<int>(a.rows()), n = static_cast<int>(a.cols());
  double** A = NrDoubleMatrixAlloc(1, m, 1, n);
  double** V = NrDoubleMatrixAlloc(1, n, 1, n);
  double* w = NrDoubleVectorAlloc(1, n);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j) A[i + 1][j + 1] = a(i, j);
  // An ASSERT macro works only in functions returning void; EXPECT also lets the function go on to
  // free its arrays.
  EXPECT_TRUE(NrSvdDecompose(A, m, n, w, V, sort));
  SvdResult r{Mat(m, n), Mat(n, n), Eigen::VectorXd(n)};
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j) r.U(i, j) = A[i + 1][j + 1];
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) r.V(i, j) = V[i + 1][j + 1];
  for (int j = 0; j < n; ++j) r.w(j) = w[j + 1];
  NrDoubleMatrixFree(A, 1, m, 1, n);
  NrDoubleMatrixFree(V, 1, n, 1, n);
  NrDoubleVectorFree(w, 1, n);
  return r;
}

}  // namespace

TEST(Numerics, SvdMatchesEigenOnSeededMatrices) {
  std::mt19937 rng(1601);
  struct Case {
    const char* name;
    Mat a;
  };
  std::vector<Case> cases = {
      {"3x3", Random(3, 3, rng)},
      {"9x9", Random(9, 9, rng)},
      {"12x5 tall", Random(12, 5, rng)},
      {"8x9 wide", Random(8, 9, rng)},
      {"3x1000 wide", Random(3, 1000, rng)},
      {"9x9 ill-conditioned",
       WithSingularValues(9, 9, {1, 0.5, 0.1, 1e-3, 1e-5, 1e-7, 1e-9, 1e-11, 1e-13}, rng)},
      {"9x9 rank 3", Random(9, 3, rng) * Random(3, 9, rng)},
      {"6x4 rank 1", Random(6, 1, rng) * Random(1, 4, rng)},
      {"4x4 zero", Mat::Zero(4, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int m = static_cast<int>(c.a.rows()), n = static_cast<int>(c.a.cols());
    SvdResult r = OurSvd(c.a, true);
    Eigen::VectorXd sv = eigenoracle::JacobiSvd(c.a, false).values;
    double scale = std::max(1.0, sv.size() ? sv(0) : 0.0);
    for (int k = 0; k < n; ++k) {
      // Eigen returns min(m, n) values but the kernel returns n. For the 8x9 case the ninth value
      // has no counterpart and must be zero.
      double expect = k < sv.size() ? sv(k) : 0.0;
      // The tolerance grows with the largest singular value and the larger dimension, as the
      // rounding error does.
      EXPECT_NEAR(r.w(k), expect, 1e-12 * scale * std::max(m, n)) << k;
      if (k > 0) {
        EXPECT_GE(r.w(k - 1), r.w(k));
      }
    }
    // Rebuilding the matrix avoids comparing single vectors, since a left and a right vector may
    // change sign together.
    Mat back = r.U * r.w.asDiagonal() * r.V.transpose();
    EXPECT_LT((back - c.a).norm(), 1e-12 * scale * std::max(m, n));
    EXPECT_LT((r.V.transpose() * r.V - Mat::Identity(n, n)).norm(), 1e-11);
    // A wide matrix gives U more columns than rows, and n vectors in fewer than n dimensions
    // cannot all be orthonormal. V is square, so it is checked in every case.
    if (m >= n) {
      EXPECT_LT((r.U.transpose() * r.U - Mat::Identity(n, n)).norm(), 1e-10);
    }
  }
}

TEST(Numerics, SvdDiagonalWithNegativeEntries) {
  Mat a = Mat::Zero(3, 3);
  a(0, 0) = 1;
  a(1, 1) = -5;
  a(2, 2) = 3;
  SvdResult r = OurSvd(a, true);
  // Singular values are magnitudes in descending order: 1, -5, 3 become 5, 3, 1, taken from
  // columns 1, 2 and 0.
  EXPECT_NEAR(r.w(0), 5, 1e-15);
  EXPECT_NEAR(r.w(1), 3, 1e-15);
  EXPECT_NEAR(r.w(2), 1, 1e-15);
  // The sign of -5 lands in V, the left vectors stay positive.
  EXPECT_NEAR(r.U(1, 0), 1, 1e-15);
  // The product must give back the entry: 1 * 5 * -1 = -5.
  EXPECT_NEAR(r.V(1, 0), -1, 1e-15);
  SvdResult unsorted = OurSvd(a, false);
  // Without sorting no order is promised, but the values must still be non-negative.
  for (int k = 0; k < 3; ++k) EXPECT_GE(unsorted.w(k), 0.0);
}
