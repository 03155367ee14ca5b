// The numerical kernel checked against Eigen on seeded random matrices:
// SVD (square, tall, wide, ill-conditioned, rank-deficient), symmetric
// eigenproblems, inverses, LU solving and determinants, plus the kernel's
// own edge cases (zero rows, vanished pivots, size limits, allocation).
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "coordix/general_matrix.h"
#include "coordix/numerics.h"

using Mat = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

namespace {

Mat Random(int m, int n, std::mt19937& rng) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Mat a(m, n);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j) a(i, j) = u(rng);
  return a;
}

Mat Orthogonal(int n, std::mt19937& rng) {
  Eigen::HouseholderQR<Mat> qr(Random(n, n, rng));
  return qr.householderQ();
}

// U diag(sigma) V^T with chosen singular values.
Mat WithSingularValues(int m, int n, const std::vector<double>& sigma, std::mt19937& rng) {
  Mat U = Orthogonal(m, rng), V = Orthogonal(n, rng);
  Mat S = Mat::Zero(m, n);
  for (size_t k = 0; k < sigma.size(); ++k) S(k, k) = sigma[k];
  return U * S * V.transpose();
}

struct SvdResult {
  Mat U, V;
  Eigen::VectorXd w;
};

SvdResult OurSvd(const Mat& a, bool sort) {
  const int m = static_cast<int>(a.rows()), n = static_cast<int>(a.cols());
  double** A = NrDoubleMatrixAlloc(1, m, 1, n);
  double** V = NrDoubleMatrixAlloc(1, n, 1, n);
  double* w = NrDoubleVectorAlloc(1, n);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j) A[i + 1][j + 1] = a(i, j);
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
    Eigen::JacobiSVD<Mat> oracle(c.a);
    Eigen::VectorXd sv = oracle.singularValues();
    double scale = std::max(1.0, sv.size() ? sv(0) : 0.0);
    for (int k = 0; k < n; ++k) {
      double expect = k < sv.size() ? sv(k) : 0.0;
      EXPECT_NEAR(r.w(k), expect, 1e-12 * scale * std::max(m, n)) << k;
      if (k > 0) {
        EXPECT_GE(r.w(k - 1), r.w(k));
      }
    }
    Mat back = r.U * r.w.asDiagonal() * r.V.transpose();
    EXPECT_LT((back - c.a).norm(), 1e-12 * scale * std::max(m, n));
    EXPECT_LT((r.V.transpose() * r.V - Mat::Identity(n, n)).norm(), 1e-11);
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
  EXPECT_NEAR(r.w(0), 5, 1e-15);
  EXPECT_NEAR(r.w(1), 3, 1e-15);
  EXPECT_NEAR(r.w(2), 1, 1e-15);
  // The sign of -5 lands in V, the left vectors stay positive.
  EXPECT_NEAR(r.U(1, 0), 1, 1e-15);
  EXPECT_NEAR(r.V(1, 0), -1, 1e-15);
  SvdResult unsorted = OurSvd(a, false);
  for (int k = 0; k < 3; ++k) EXPECT_GE(unsorted.w(k), 0.0);
}

TEST(Numerics, SymmetricEigenMatchesEigen) {
  std::mt19937 rng(1602);
  std::vector<Mat> cases;
  for (int n : {2, 3, 5, 9, 12}) {
    Mat r = Random(n, n, rng);
    cases.push_back(r + r.transpose());
  }
  Mat low = Random(9, 2, rng);
  cases.push_back(low * low.transpose());      // rank 2, seven zero eigenvalues
  cases.push_back(Mat::Identity(4, 4) * 3.0);  // one repeated eigenvalue
  Mat q = Orthogonal(6, rng);
  Eigen::VectorXd spread(6);
  spread << 1e8, -1e4, 1, 1e-4, -1e-8, 0;
  cases.push_back(q * spread.asDiagonal() * q.transpose());  // ill-conditioned
  for (const Mat& a : cases) {
    const int n = static_cast<int>(a.rows());
    SCOPED_TRACE(n);
    std::vector<double> values(n), vectors(static_cast<size_t>(n) * n);
    ASSERT_TRUE(NrSymmetricEigen(a.data(), n, values.data(), vectors.data()));
    Eigen::SelfAdjointEigenSolver<Mat> oracle(a);
    std::vector<double> expect(oracle.eigenvalues().data(), oracle.eigenvalues().data() + n);
    std::sort(expect.begin(), expect.end(),
              [](double x, double y) { return std::fabs(x) < std::fabs(y); });
    double scale = std::max(1.0, a.norm());
    Mat Z = Eigen::Map<Mat>(vectors.data(), n, n);
    for (int k = 0; k < n; ++k) {
      EXPECT_NEAR(std::fabs(values[k]), std::fabs(expect[k]), 1e-12 * scale) << k;
      if (k > 0) {
        EXPECT_LE(std::fabs(values[k - 1]), std::fabs(values[k]));
      }
      Eigen::VectorXd v = Z.col(k);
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
  EXPECT_NEAR(std::fabs(vectors[3 * 1 + 0]), 1, 1e-15);  // column 0 is e1
  EXPECT_NEAR(std::fabs(vectors[3 * 2 + 1]), 1, 1e-15);  // column 1 is e2
  EXPECT_NEAR(std::fabs(vectors[3 * 0 + 2]), 1, 1e-15);  // column 2 is e0
}

TEST(Numerics, TwoSmallestUsesHeapAndRefusesLargeOrders) {
  std::mt19937 rng(1603);
  for (int n : {9, 199}) {
    Mat r = Random(n, n, rng);
    Mat a = r * r.transpose();
    std::vector<double> first(n), second(n), values(n);
    ASSERT_TRUE(
        NrSymmetricEigenTwoSmallest(a.data(), n, first.data(), second.data(), values.data(), true));
    Eigen::SelfAdjointEigenSolver<Mat> oracle(a);  // ascending; all >= 0 here
    double scale = a.norm();
    EXPECT_NEAR(values[0], oracle.eigenvalues()(0), 1e-10 * scale);
    EXPECT_NEAR(values[1], oracle.eigenvalues()(1), 1e-10 * scale);
    Eigen::Map<Eigen::VectorXd> f(first.data(), n), s(second.data(), n);
    EXPECT_NEAR(std::fabs(f.dot(oracle.eigenvectors().col(0))), 1.0, 1e-6);
    EXPECT_NEAR(std::fabs(s.dot(oracle.eigenvectors().col(1))), 1.0, 1e-6);
  }
  std::vector<double> big(200 * 200, 0.0), out(200);
  EXPECT_FALSE(
      NrSymmetricEigenTwoSmallest(big.data(), 200, out.data(), out.data(), out.data(), true));
  EXPECT_FALSE(
      NrSymmetricEigenTwoSmallest(big.data(), 1, out.data(), out.data(), out.data(), true));
}

TEST(Numerics, InverseMatchesEigen) {
  std::mt19937 rng(1604);
  Mat hilbert(8, 8);
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) hilbert(i, j) = 1.0 / (i + j + 1);
  struct Case {
    const char* name;
    Mat a;
    double tol;
  } cases[] = {
      {"3x3", Random(3, 3, rng), 1e-12},
      {"12x12", Random(12, 12, rng), 1e-11},
      {"hilbert 8", hilbert, 1e-6},  // condition ~1e10: relative agreement only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.a.rows());
    CMNMatrix a(n, n, c.a.data()), inv;
    ASSERT_TRUE(NrMatrixInverse(a, inv));
    ASSERT_EQ(inv.Rows(), static_cast<unsigned>(n));
    Mat ours = Eigen::Map<const Mat>(inv.GetElementsPtr(), n, n);
    Mat oracle = Eigen::FullPivLU<Mat>(c.a).inverse();
    EXPECT_LT((ours - oracle).norm() / oracle.norm(), c.tol);
  }
}

TEST(Numerics, SingularMatricesAreNotInverted) {
  // Exactly singular: a zero row, and a row that is the sum of two others.
  Mat zeroRow(3, 3);
  zeroRow << 1, 2, 3, 0, 0, 0, 4, 5, 6;
  Mat dependent(4, 4);
  dependent << 1, 2, 0, 1, 0, 1, 3, 2, 1, 3, 3, 3, 2, 0, 1, 1;
  for (const Mat* m : {&zeroRow, &dependent}) {
    EXPECT_LT(Eigen::FullPivLU<Mat>(*m).rank(), m->rows());
    const unsigned n = static_cast<unsigned>(m->rows());
    CMNMatrix a(n, n, m->data());
    CMNMatrix inv(2, 2, 7.0);
    EXPECT_FALSE(NrMatrixInverse(a, inv));
    EXPECT_EQ(inv.Rows(), 2u);
    EXPECT_EQ(inv(1, 1), 7.0);
    CMNMatrix g = a.GetInverted();
    ASSERT_EQ(g.Rows(), n);
    for (unsigned i = 0; i < n; ++i) EXPECT_EQ(g(i, i), 0.0);
  }
}

TEST(Numerics, LuSolveMatchesEigen) {
  std::mt19937 rng(1605);
  const int n = 7;
  Mat a = Random(n, n, rng);
  Eigen::VectorXd b = Random(n, 1, rng).col(0);
  double** lu = NrDoubleMatrixAlloc(1, n, 1, n);
  int* indx = NrIntVectorAlloc(1, n);
  double* x = NrDoubleVectorAlloc(1, n);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) lu[i + 1][j + 1] = a(i, j);
    x[i + 1] = b(i);
  }
  double d = 0;
  ASSERT_TRUE(NrLuDecompose(lu, n, indx, &d));
  NrLuBackSubstitute(lu, n, indx, x);
  Eigen::VectorXd expect = a.fullPivLu().solve(b);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(x[i + 1], expect(i), 1e-12);
  double det = d;
  for (int i = 1; i <= n; ++i) det *= lu[i][i];
  EXPECT_NEAR(det, a.determinant(), 1e-12);
  NrDoubleMatrixFree(lu, 1, n, 1, n);
  NrIntVectorFree(indx, 1);
  NrDoubleVectorFree(x, 1, n);
}

TEST(Numerics, LuEdgeCases) {
  const int n = 3;
  double** a = NrDoubleMatrixAlloc(1, n, 1, n);
  int* indx = NrIntVectorAlloc(1, n);
  double d;
  double zeroRow[3][3] = {{1, 2, 3}, {0, 0, 0}, {4, 5, 6}};
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) a[i + 1][j + 1] = zeroRow[i][j];
  EXPECT_FALSE(NrLuDecompose(a, n, indx, &d));
  EXPECT_EQ(a[1][2], 2.0);  // untouched
  double singular[3][3] = {{1, 2, 3}, {2, 4, 6}, {1, 1, 1}};
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) a[i + 1][j + 1] = singular[i][j];
  ASSERT_TRUE(NrLuDecompose(a, n, indx, &d));
  bool tiny = false;
  for (int i = 1; i <= n; ++i) tiny = tiny || a[i][i] == 1.0e-20;
  EXPECT_TRUE(tiny);
  NrDoubleMatrixFree(a, 1, n, 1, n);
  NrIntVectorFree(indx, 1);
}

TEST(Numerics, DeterminantsMatchEigenAndFinishForLargeOrders) {
  std::mt19937 rng(1606);
  for (int n : {2, 3, 4, 5, 12, 30}) {
    SCOPED_TRACE(n);
    Mat a = Random(n, n, rng);
    std::vector<double*> rows(n);
    for (int i = 0; i < n; ++i) rows[i] = a.data() + static_cast<size_t>(i) * n;
    double ours = CofactorDeterminant(rows.data(), n);
    double expect = a.determinant();
    EXPECT_NEAR(ours, expect, 1e-12 * std::max(1.0, std::fabs(expect)));
    CMNMatrix m(n, n, a.data());
    EXPECT_NEAR(m.GetDeterminant(), expect, 1e-12 * std::max(1.0, std::fabs(expect)));
  }
  Mat s(5, 5);
  s << 1, 2, 3, 4, 5, 2, 4, 6, 8, 10, 0, 1, 0, 1, 0, 3, 3, 3, 1, 1, 5, 4, 3, 2, 1;
  std::vector<double*> rows(5);
  for (int i = 0; i < 5; ++i) rows[i] = s.data() + i * 5;
  EXPECT_EQ(CofactorDeterminant(rows.data(), 5), 0.0);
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
  NrTridiagonalize(z, n, d, e);
  EXPECT_EQ(e[1], 0.0);
  NrTridiagonalQl(d, e, n, z);
  for (int k = 1; k <= n; ++k) {
    Eigen::VectorXd v(n);
    for (int i = 0; i < n; ++i) v(i) = z[i + 1][k];
    EXPECT_LT((a * v - d[k] * v).norm(), 1e-12);
  }
  NrDoubleMatrixFree(z, 1, n, 1, n);
  NrDoubleVectorFree(d, 1, n);
  NrDoubleVectorFree(e, 1, n);
}

TEST(Numerics, AllocationFailuresAreReported) {
  EXPECT_EQ(NrDoubleVectorAlloc(5, 4), nullptr);
  EXPECT_EQ(NrIntVectorAlloc(1, 0), nullptr);
  EXPECT_EQ(NrDoubleMatrixAlloc(1, 1 << 30, 1, 1 << 30), nullptr);
  EXPECT_EQ(RowArrayAlloc(0, 2), nullptr);
  double** rows = RowArrayAlloc(3, 2);
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows[2][1], 0.0);
  RowArrayFree(3, rows);
  RowArrayFree(3, nullptr);
  double* v = NrDoubleVectorAlloc(0, 4);
  ASSERT_NE(v, nullptr);
  v[0] = v[4] = 1.0;
  NrDoubleVectorFree(v, 0, 4);
}

TEST(Numerics, PlainArrayProducts) {
  const double a[6] = {1, 2, 3, 4, 5, 6};     // 2 x 3
  const double b[6] = {7, 8, 9, 10, 11, 12};  // 3 x 2
  double out[4], t[6];
  NrMatrixMultiply(out, a, b, 2, 3, 2);
  EXPECT_EQ(out[0], 58);
  EXPECT_EQ(out[1], 64);
  EXPECT_EQ(out[2], 139);
  EXPECT_EQ(out[3], 154);
  NrMatrixTranspose(t, a, 3, 2);  // a read as 2 x 3, t is 3 x 2
  const double expect[6] = {1, 4, 2, 5, 3, 6};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(t[i], expect[i]);
  EXPECT_EQ(NrPythag(3, 4), 5);
  EXPECT_EQ(NrPythag(0, 0), 0);
}

TEST(Numerics, RotationMatrixToVector) {
  CMNMatrix identity;
  identity.IdentityMatrix(3);
  CNDVector zero = RotationMatrixToVector(identity);
  ASSERT_EQ(zero.Dimension(), 3u);
  EXPECT_EQ(zero.GetNorm(), 0.0);
  const double rz[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  CNDVector v = RotationMatrixToVector(CMNMatrix(3, 3, rz));
  EXPECT_NEAR(v[0], 0, 1e-15);
  EXPECT_NEAR(v[1], 0, 1e-15);
  EXPECT_NEAR(v[2], M_PI / 2, 1e-15);
}
