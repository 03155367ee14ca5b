// The numerical routines of the camera fit, against closed forms and Eigen.
#include <gtest/gtest.h>

#include <Eigen/Core>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "coordix/numerics.h"
#include "coordix/tests/oracle/eigen_oracle.h"
#include "photrace/numerics.h"

namespace {

using photrace::RotationVectorToMatrix;

// A 1-based n x m matrix filled from a row-major list.
struct M1 {
  M1(int n, int m, const std::vector<double>& v = {})
      : n(n), m(m), a(NrDoubleMatrixAlloc(1, n, 1, m)) {
    // The list is 0-based and the matrix 1-based: with m = 3, v[3] goes to a[2][1]. An empty list
    // gives zeros.
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < m; ++j) a[i + 1][j + 1] = v.empty() ? 0.0 : v[i * m + j];
  }
  ~M1() { NrDoubleMatrixFree(a, 1, n, 1, m); }
  int n, m;
  double** a;
};

// The generator is passed by reference, so each call draws new numbers, while the fixed seeds make
// every run use the same matrices.
Eigen::MatrixXd Random(std::mt19937& rng, int r, int c) {
  return eigenoracle::UniformMatrix(r, c, rng);
}

TEST(PhotraceNumerics, RotationVectorToMatrixQuarterTurnAndIdentity) {
  double v[3] = {0, 0, std::numbers::pi / 2}, r[9];
  RotationVectorToMatrix(v, r);
  // A quarter turn about the third axis has the rows (0, -1, 0), (1, 0, 0), (0, 0, 1), so these
  // signs also fix the direction of the turn.
  EXPECT_NEAR(r[1], -1.0, 1e-15);
  EXPECT_NEAR(r[3], 1.0, 1e-15);
  EXPECT_NEAR(r[8], 1.0, 1e-15);
  EXPECT_NEAR(r[0], 0.0, 1e-15);
  // The vector is about 0.0000058 long. Below the routine's threshold the result is the exact
  // identity, without even the first-order terms.
  double tiny[3] = {0.000005, 0.000003, 0.0};
  RotationVectorToMatrix(tiny, r);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(r[i], i % 4 == 0 ? 1.0 : 0.0);
  // Round trip through Coordix's inverse.
  double w[3] = {0.3, -0.7, 1.1}, back[3];
  // The vector is about 1.34 long, less than pi, so only one vector of that range gives this
  // matrix and the way back is unique.
  RotationVectorToMatrix(w, r);
  ::RotationMatrixToVector(r, back);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], w[i], 1e-12);
}

TEST(PhotraceNumerics, SymmetricEigenPicksSmallestMagnitude) {
  // The eigenvalues are 3, -1 and 2; -1 is the smallest in magnitude, and its vector is the second
  // axis with either sign.
  double a[9] = {3, 0, 0, 0, -1, 0, 0, 0, 2}, v[3];
  ASSERT_TRUE(photrace::NrSymmetricEigen(a, 3, v));
  EXPECT_NEAR(std::fabs(v[1]), 1.0, 1e-12);
  EXPECT_NEAR(v[0], 0.0, 1e-12);
  EXPECT_NEAR(v[2], 0.0, 1e-12);
  // Seeded symmetric matrices against Eigen.
  std::mt19937 rng(7);
  for (int n : {3, 5, 9}) {
    Eigen::MatrixXd b = Random(rng, n, n);
    Eigen::MatrixXd s = b + b.transpose();
    std::vector<double> flat(n * n), out(n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) flat[i * n + j] = s(i, j);
    ASSERT_TRUE(photrace::NrSymmetricEigen(flat.data(), n, out.data()));
    const eigenoracle::SymmetricEigen es = eigenoracle::SelfAdjointEigen(s);
    // Eigen orders the values by sign and size, so the smallest magnitude may stand anywhere and
    // is searched for.
    int best = 0;
    for (int k = 1; k < n; ++k)
      if (std::fabs(es.values(k)) < std::fabs(es.values(best))) best = k;
    Eigen::VectorXd ref = es.vectors.col(best);
    double dot = 0;
    for (int i = 0; i < n; ++i) dot += ref(i) * out[i];
    // An eigenvector's sign is arbitrary; for unit vectors a product of 1 or -1 means the same
    // line.
    EXPECT_NEAR(std::fabs(dot), 1.0, 1e-9) << n;
  }
}

TEST(PhotraceNumerics, SvdAgainstEigen) {
  std::mt19937 rng(11);
  for (auto [m, n] : {std::pair{3, 3}, std::pair{6, 4}, std::pair{18, 9}}) {
    Eigen::MatrixXd a = Random(rng, m, n);
    M1 A(m, n), V(n, n);
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < n; ++j) A.a[i + 1][j + 1] = a(i, j);
    std::vector<double> w(n + 1);
    // The decomposition overwrites A with U, which is why the original stays in a for the
    // comparison.
    ASSERT_TRUE(photrace::NrSvdDecompose(A.a, m, n, w.data(), V.a));
    const eigenoracle::Svd svd = eigenoracle::JacobiSvd(a, true);
    // w[0] is unused and dropped. The rest is sorted because only the first three values are
    // expected in order.
    std::vector<double> ours(w.begin() + 1, w.end());
    std::sort(ours.rbegin(), ours.rend());
    for (int k = 0; k < n; ++k) EXPECT_NEAR(ours[k], svd.values(k), 1e-12);
    // The first three come out descending, and U diag(w) V^T rebuilds a.
    for (int k = 1; k < std::min(3, n); ++k) EXPECT_GE(w[k], w[k + 1]);
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < n; ++j) {
        double s = 0;
        // V itself is returned, not its transpose, so column k is read at row j + 1.
        for (int k = 1; k <= n; ++k) s += A.a[i + 1][k] * w[k] * V.a[j + 1][k];
        EXPECT_NEAR(s, a(i, j), 1e-12);
      }
  }
  // A non-finite entry fails instead of running past its arrays.
  M1 bad(3, 3, {1, 2, 3, 4, NAN, 6, 7, 8, 9}), v(3, 3);
  double w[4];
  EXPECT_FALSE(photrace::NrSvdDecompose(bad.a, 3, 3, w, v.a));
}

TEST(PhotraceNumerics, MatrixInverseAgainstEigenAndSingular) {
  double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, inv[9];
  ASSERT_TRUE(photrace::NrMatrixInverse(id, 3, inv));
  for (int i = 0; i < 9; ++i) EXPECT_EQ(inv[i], id[i]);
  std::mt19937 rng(3);
  for (int n : {2, 4, 7}) {
    // The added diagonal makes a nearly singular draw less likely, which keeps 1e-12 within reach.
    Eigen::MatrixXd a = Random(rng, n, n) + 2.0 * Eigen::MatrixXd::Identity(n, n);
    std::vector<double> flat(n * n), out(n * n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) flat[i * n + j] = a(i, j);
    ASSERT_TRUE(photrace::NrMatrixInverse(flat.data(), n, out.data()));
    Eigen::MatrixXd ref = eigenoracle::Inverse(a);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) EXPECT_NEAR(out[i * n + j], ref(i, j), 1e-12);
  }
  // A zero row is singular: reported, not handed on as a result.
  double zeroRow[9] = {1, 2, 3, 0, 0, 0, 4, 5, 6};
  testing::internal::CaptureStdout();
  // The message on standard output is checked with the return value, so capturing has to start
  // before the call.
  EXPECT_FALSE(photrace::NrMatrixInverse(zeroRow, 3, inv));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Singular matrix in routine ludcmp\n");
}

TEST(PhotraceNumerics, GaussJordanAgainstEigenAndFailures) {
  std::mt19937 rng(5);
  for (int n : {3, 9}) {
    Eigen::MatrixXd a = Random(rng, n, n) + 2.0 * Eigen::MatrixXd::Identity(n, n);
    Eigen::MatrixXd b = Random(rng, n, 2);
    M1 A(n, n), B(n, 2);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) A.a[i + 1][j + 1] = a(i, j);
      for (int j = 0; j < 2; ++j) B.a[i + 1][j + 1] = b(i, j);
    }
    // Both arguments are overwritten: B becomes the solution and A its own inverse, and both are
    // checked.
    ASSERT_TRUE(photrace::NrGaussJordan(A.a, n, B.a, 2));
    Eigen::MatrixXd x = eigenoracle::FullPivSolve(a, b), inv = eigenoracle::Inverse(a);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < 2; ++j) EXPECT_NEAR(B.a[i + 1][j + 1], x(i, j), 1e-12);
      for (int j = 0; j < n; ++j) EXPECT_NEAR(A.a[i + 1][j + 1], inv(i, j), 1e-12);
    }
  }
  struct Case {
    const char* name;
    std::vector<double> a;
  };
  // Comparisons with NaN are false, so a pivot search can end without a choice; that must be
  // reported as failure just like two equal rows.
  for (const Case& c : {Case{"two equal rows", {1, 2, 3, 1, 2, 3, 4, 5, 7}},
                        Case{"all NaN", {NAN, NAN, NAN, NAN, NAN, NAN, NAN, NAN, NAN}},
                        Case{"a NaN row", {1, 2, 3, NAN, NAN, NAN, 4, 5, 7}}}) {
    M1 A(3, 3, c.a), B(3, 1, {1, 1, 1});
    EXPECT_FALSE(photrace::NrGaussJordan(A.a, 3, B.a, 1)) << c.name;
  }
}

TEST(PhotraceNumerics, TridiagonalQlGivesUpWithoutEndingTheProgram) {
  M1 z(2, 2, {1, 0, 0, 1});
  // Index 0 is unused. The off-diagonal e[2] = 1 can never be found negligible beside the NaN in
  // d[2], so the iteration runs to its limit.
  double d[3] = {0, 1, NAN}, e[3] = {0, 0, 1};
  testing::internal::CaptureStdout();
  EXPECT_FALSE(photrace::NrTridiagonalQl(d, e, 2, z.a));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Too many iterations in tqli\n");
}

TEST(PhotraceNumerics, CovarianceSortSpreadsOverTheList) {
  // Two fitted parameters (3 and 1) of three.
  M1 c(3, 3, {4, 5, 0, 5, 6, 0, 0, 0, 0});
  int list[4] = {0, 3, 1, 2};
  // Row 1 belongs to parameter 3 and row 2 to parameter 1, so 4 moves to [3][3], 6 to [1][1] and
  // their shared 5 to [1][3] and [3][1]. Parameter 2 was not fitted and gets zeros.
  ASSERT_TRUE(photrace::NrCovarianceSort(c.a, 3, list, 2));
  EXPECT_EQ(c.a[3][3], 4);
  EXPECT_EQ(c.a[1][1], 6);
  EXPECT_EQ(c.a[1][3], 5);
  EXPECT_EQ(c.a[3][1], 5);
  EXPECT_EQ(c.a[2][2], 0);
  EXPECT_EQ(c.a[2][1], 0);
}

TEST(PhotraceNumerics, PythagAndErrorExit) {
  EXPECT_EQ(photrace::NrPythag(3, 4), 5);
  // Scaling by the larger side would divide 0 by 0 here, so zero needs its own answer.
  EXPECT_EQ(photrace::NrPythag(0, 0), 0);
  // Squaring 1e200 would overflow a double, so the larger side has to be factored out first. The
  // tolerance is about 1e-14 of the value.
  EXPECT_NEAR(photrace::NrPythag(1e200, 1e200), std::sqrt(2.0) * 1e200, 1e186);
  testing::internal::CaptureStderr();
  // In spite of the last words it prints, the routine returns false, so the process lives on and a
  // caller can pass the failure up.
  EXPECT_FALSE(photrace::NrErrorExit("no convergence in 30 svdcmp iterations"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Numerical Recipes run-time error...\nno convergence in 30 svdcmp iterations\n"
            "...now exiting to system...\n");
}

}  // namespace
