// Rotation matrix and rotation vector: the two conversions, the fixed
// small-angle and half-turn behaviour, and rotations fitted to direction pairs.
#include <gtest/gtest.h>

#include "matrix_checks.h"

#include <cmath>
#include <random>

#include "coordix/rotation.h"

using coordix_const::kPi;

TEST(Rotation, VectorToMatrix) {
  CRotateMatrix quarter = CRotateVector(C3DVector(0, 0, kPi / 2)).GetRotateMatrix();
  // Fixes the sense of rotation: a positive turn about z carries x onto y.
  EXPECT_TRUE(quarter * C3DVector(1, 0, 0) == C3DVector(0, 1, 0));
  CRotateMatrix tiny = CRotateVector(C3DVector(0, 0, 1e-6)).GetRotateMatrix();
  // Tolerance zero demands the exact identity. A matrix computed from the angle would have about
  // 1e-6 off the diagonal, so this angle must fall under the small-angle cut.
  EXPECT_TRUE(MatricesNear(tiny, C33Matrix(), 0.0));
  EXPECT_TRUE(MatricesNear(CRotateVector().GetRotateMatrix(), C33Matrix(), 0.0));
}

TEST(Rotation, RoundTripsAndHalfTurn) {
  EXPECT_TRUE(CRotateMatrix().GetRotateVector() == C3DVector(0, 0, 0));
  std::mt19937 rng(1609);
  std::normal_distribution<double> g;
  for (int i = 0; i < 20; ++i) {
    C3DVector axis(g(rng), g(rng), g(rng));
    axis.Normalize();
    // The axis has unit length, so the vector's length is the angle. Angles stay below pi, where a
    // matrix has a single shortest rotation vector to return.
    for (double angle : {1.0, 0.3, 2.5}) {
      CRotateVector r(axis * angle);
      CRotateMatrix R(r);
      EXPECT_NEAR(R.GetDeterminant(), 1.0, 1e-12);
      CRotateVector back(R);
      EXPECT_TRUE(back == r);
    }
  }
  for (const C3DVector& axis : {C3DVector(1, 0, 0), C3DVector(0, 0.6, 0.8)}) {
    // The matrix of a half turn is symmetric, so its antisymmetric part no longer yields an axis.
    // The conversion returns the zero vector, the same as for the identity.
    CRotateMatrix half(CRotateVector(axis * kPi));
    EXPECT_TRUE(half.GetRotateVector() == C3DVector(0, 0, 0));
  }
}

TEST(Rotation, SingleVectorPair) {
  CRotateMatrix R;
  // The target has length 2, since only directions count.
  ASSERT_TRUE(R.SetFromSingleVectorAToB(C3DVector(1, 0, 0), C3DVector(0, 2, 0)));
  EXPECT_TRUE(R.GetRotateVector() == C3DVector(0, 0, kPi / 2));
  // Parallel, opposite and zero vectors: in each case the cross product vanishes and gives no axis
  // to turn about.
  struct Case {
    C3DVector a, b;
  } refused[] = {
      {C3DVector(1, 0, 0), C3DVector(2, 0, 0)},
      {C3DVector(1, 1, 0), C3DVector(-1, -1, 0)},
      {C3DVector(0, 0, 0), C3DVector(0, 1, 0)},
  };
  for (const Case& c : refused) {
    CRotateMatrix keep(CRotateVector(C3DVector(0.1, 0.2, 0.3)));
    // A copy taken before the call shows that a refusal leaves the matrix exactly as it was.
    CRotateMatrix before(keep);
    EXPECT_FALSE(keep.SetFromSingleVectorAToB(c.a, c.b));
    EXPECT_TRUE(MatricesNear(keep, before, 0.0));
  }
}

TEST(Rotation, MultiVectorFitTurnsAOntoB) {
  std::mt19937 rng(1610);
  std::normal_distribution<double> g;
  CRotateMatrix truth(CRotateVector(C3DVector(0.3, -0.7, 0.4)));
  C1DArray<C3DVector> a, b;
  a.SetSize(6);
  b.SetSize(4);
  for (int i = 0; i < 6; ++i) {
    a[i] = C3DVector(g(rng), g(rng), g(rng));
    if (i < 4) b[i] = (truth * a[i]) * 3.0;  // lengths do not matter
  }
  CRotateMatrix R;
  ASSERT_TRUE(R.SetFromMultiVectorsAToB(a, b));  // common prefix of 4
  EXPECT_TRUE(MatricesNear(R, truth, 1e-12));

  C1DArray<C3DVector> empty;
  // The common prefix with an empty array has no pairs, so there is nothing to fit.
  EXPECT_FALSE(R.SetFromMultiVectorsAToB(empty, b));

  // One pair only: still a proper rotation that turns a onto b.
  C1DArray<C3DVector> a1, b1;
  a1.SetSize(1);
  b1.SetSize(1);
  a1[0] = C3DVector(1, 0, 0);
  b1[0] = C3DVector(0, 0, 1);
  ASSERT_TRUE(R.SetFromMultiVectorsAToB(a1, b1));
  // One pair leaves the turn about b free, so the test checks only the determinant and the image
  // of a, not a particular matrix.
  EXPECT_NEAR(R.GetDeterminant(), 1.0, 1e-12);
  EXPECT_TRUE(R * a1[0] == b1[0]);
}
