// The numerical kernel's inverses, LU solving and determinants checked
// against Eigen on seeded random matrices, plus its edge cases (zero rows,
// vanished pivots, allocation) and the plain-array helpers.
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

// Every test seeds its own generator, so adding or reordering draws in one test changes only the
// later matrices of that test.
Mat Random(int m, int n, std::mt19937& rng) { return eigenoracle::UniformMatrix(m, n, rng); }

}  // namespace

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
    // The size is asserted first because the Map below reads n * n elements from the raw pointer
    // without any check.
    ASSERT_EQ(inv.Rows(), static_cast<unsigned>(n));
    Mat ours = Eigen::Map<const Mat>(inv.GetElementsPtr(), n, n);
    Mat oracle = eigenoracle::FullPivInverse(c.a);
    // The error is divided by the norm of the inverse, since the entries of the Hilbert inverse
    // are very large.
    EXPECT_LT((ours - oracle).norm() / oracle.norm(), c.tol);
  }
}

TEST(Numerics, SingularMatricesAreNotInverted) {
  // Exactly singular: a zero row, and a row that is the sum of two others.
  Mat zeroRow(3, 3);
  zeroRow << 1, 2, 3, 0, 0, 0, 4, 5, 6;
  Mat dependent(4, 4);
  // Row 2 is row 0 plus row 1: (1, 2, 0, 1) + (0, 1, 3, 2) = (1, 3, 3, 3).
  dependent << 1, 2, 0, 1, 0, 1, 3, 2, 1, 3, 3, 3, 2, 0, 1, 1;
  for (const Mat* m : {&zeroRow, &dependent}) {
    // Confirms through Eigen that the test matrix really is rank-deficient before the kernel is
    // judged on it.
    EXPECT_LT(eigenoracle::FullPivRank(*m), m->rows());
    const unsigned n = static_cast<unsigned>(m->rows());
    CMNMatrix a(n, n, m->data());
    // A different size and a marker value, so that either a resize or a write by the refused call
    // would show.
    CMNMatrix inv(2, 2, 7.0);
    EXPECT_FALSE(NrMatrixInverse(a, inv));
    EXPECT_EQ(inv.Rows(), 2u);
    EXPECT_EQ(inv(1, 1), 7.0);
    // GetInverted has no status to return; a singular matrix gives a result of the same order with
    // a zero diagonal.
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
    // x holds the right-hand side on entry and is overwritten with the solution.
    x[i + 1] = b(i);
  }
  double d = 0;
  // The decomposition replaces lu by its factors and records the row exchanges in indx. Back
  // substitution needs both, so it can only follow a successful decomposition.
  ASSERT_TRUE(NrLuDecompose(lu, n, indx, &d));
  NrLuBackSubstitute(lu, n, indx, x);
  Eigen::VectorXd expect = eigenoracle::FullPivSolve(a, b);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(x[i + 1], expect(i), 1e-12);
  // d carries the sign from the row exchanges, so multiplying it by the diagonal of the factored
  // matrix gives the determinant.
  double det = d;
  for (int i = 1; i <= n; ++i) det *= lu[i][i];
  EXPECT_NEAR(det, eigenoracle::Determinant(a), 1e-12);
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
  // Row 1 is twice row 0 but no row is zero, so the decomposition reports success and puts 1e-20
  // in place of the vanished pivot. Success here does not mean that the matrix is invertible.
  ASSERT_TRUE(NrLuDecompose(a, n, indx, &d));
  bool tiny = false;
  for (int i = 1; i <= n; ++i) tiny = tiny || a[i][i] == 1.0e-20;
  EXPECT_TRUE(tiny);
  NrDoubleMatrixFree(a, 1, n, 1, n);
  NrIntVectorFree(indx, 1);
}

TEST(Numerics, DeterminantsMatchEigenAndFinishForLargeOrders) {
  std::mt19937 rng(1606);
  // A plain cofactor expansion needs on the order of n! products, about 2.7e32 for n = 30, so that
  // order finishes only with a cheaper method.
  for (int n : {2, 3, 4, 5, 12, 30}) {
    SCOPED_TRACE(n);
    Mat a = Random(n, n, rng);
    std::vector<double*> rows(n);
    // The row pointers lead straight into a, which is read again below for the expected value, so
    // the determinant must leave its input unchanged.
    for (int i = 0; i < n; ++i) rows[i] = a.data() + static_cast<size_t>(i) * n;
    double ours = CofactorDeterminant(rows.data(), n);
    double expect = eigenoracle::Determinant(a);
    // The tolerance is absolute for determinants up to 1 and relative above that.
    EXPECT_NEAR(ours, expect, 1e-12 * std::max(1.0, std::fabs(expect)));
    CMNMatrix m(n, n, a.data());
    EXPECT_NEAR(m.GetDeterminant(), expect, 1e-12 * std::max(1.0, std::fabs(expect)));
  }
  Mat s(5, 5);
  // Row 1 is twice row 0, so the determinant must be exactly zero.
  s << 1, 2, 3, 4, 5, 2, 4, 6, 8, 10, 0, 1, 0, 1, 0, 3, 3, 3, 1, 1, 5, 4, 3, 2, 1;
  std::vector<double*> rows(5);
  for (int i = 0; i < 5; ++i) rows[i] = s.data() + i * 5;
  EXPECT_EQ(CofactorDeterminant(rows.data(), 5), 0.0);
}

TEST(Numerics, AllocationFailuresAreReported) {
  // The bounds are inclusive, so 5..4 and 1..0 are empty ranges and give null.
  EXPECT_EQ(NrDoubleVectorAlloc(5, 4), nullptr);
  EXPECT_EQ(NrIntVectorAlloc(1, 0), nullptr);
  // 2^30 x 2^30 doubles would take 2^63 bytes; the failure must come back as null.
  EXPECT_EQ(NrDoubleMatrixAlloc(1, 1 << 30, 1, 1 << 30), nullptr);
  EXPECT_EQ(RowArrayAlloc(0, 2), nullptr);
  double** rows = RowArrayAlloc(3, 2);
  ASSERT_NE(rows, nullptr);
  // Row arrays start out filled with zeros.
  EXPECT_EQ(rows[2][1], 0.0);
  RowArrayFree(3, rows);
  RowArrayFree(3, nullptr);
  double* v = NrDoubleVectorAlloc(0, 4);
  ASSERT_NE(v, nullptr);
  // The range 0..4 holds five elements, so both ends may be written.
  v[0] = v[4] = 1.0;
  NrDoubleVectorFree(v, 0, 4);
}

TEST(Numerics, PlainArrayProducts) {
  const double a[6] = {1, 2, 3, 4, 5, 6};     // 2 x 3
  const double b[6] = {7, 8, 9, 10, 11, 12};  // 3 x 2
  double out[4], t[6];
  // The sizes are the rows of a, the shared dimension and the columns of b; out[0] = 1 * 7 + 2 * 9
  // + 3 * 11 = 58.
  NrMatrixMultiply(out, a, b, 2, 3, 2);
  EXPECT_EQ(out[0], 58);
  EXPECT_EQ(out[1], 64);
  EXPECT_EQ(out[2], 139);
  EXPECT_EQ(out[3], 154);
  NrMatrixTranspose(t, a, 3, 2);  // a read as 2 x 3, t is 3 x 2
  const double expect[6] = {1, 4, 2, 5, 3, 6};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(t[i], expect[i]);
  EXPECT_EQ(NrPythag(3, 4), 5);
  // Forms that scale by the larger argument would divide zero by zero here, so this input needs
  // its own answer.
  EXPECT_EQ(NrPythag(0, 0), 0);
}

TEST(Numerics, RotationMatrixToVector) {
  CMNMatrix identity;
  identity.IdentityMatrix(3);
  // No rotation means no defined axis; the result is still a vector of dimension 3, with every
  // component zero.
  CNDVector zero = RotationMatrixToVector(identity);
  ASSERT_EQ(zero.Dimension(), 3u);
  EXPECT_EQ(zero.GetNorm(), 0.0);
  // A quarter turn about z that carries the x axis onto the y axis, so the expected vector is (0,
  // 0, pi / 2).
  const double rz[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  CNDVector v = RotationMatrixToVector(CMNMatrix(3, 3, rz));
  EXPECT_NEAR(v[0], 0, 1e-15);
  EXPECT_NEAR(v[1], 0, 1e-15);
  EXPECT_NEAR(v[2], M_PI / 2, 1e-15);
}
