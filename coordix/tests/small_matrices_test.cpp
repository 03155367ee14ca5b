// C22Matrix, C33Matrix and CAngle: determinants, adjugates, inverses,
// division by zero, index fallback, tags, decompositions and angle
// normalisation including huge and non-finite input.
#include <gtest/gtest.h>

#include "matrix_checks.h"

#include <cmath>
#include <limits>

#include "coordix/small_matrices.h"

using coordix_const::kPi;

namespace {
// The expected values are given row by row: a and b on top, c and d below.
void ExpectMatrix(const C22Matrix& m, double a, double b, double c, double d) {
  EXPECT_NEAR(m.GetData(0, 0), a, 1e-12);
  EXPECT_NEAR(m.GetData(0, 1), b, 1e-12);
  EXPECT_NEAR(m.GetData(1, 0), c, 1e-12);
  EXPECT_NEAR(m.GetData(1, 1), d, 1e-12);
}
}  // namespace

TEST(SmallMatrices, TwoByTwoIdentities) {
  C22Matrix m(1, 2, 3, 4);
  EXPECT_EQ(m.GetDeterminant(), -2.0);
  EXPECT_EQ(m.GetTrace(), 5.0);
  // GetCofactorMatrix returns the adjugate, the transposed cofactors. Divided by the determinant
  // -2 it gives the inverse checked below: 4 / -2 = -2, -2 / -2 = 1, -3 / -2 = 1.5 and 1 / -2 =
  // -0.5.
  ExpectMatrix(m.GetCofactorMatrix(), 4, -2, -3, 1);
  C22Matrix inv;
  ASSERT_TRUE(m.GetInverseMatrix(inv));
  ExpectMatrix(inv, -2, 1, 1.5, -0.5);
  ExpectMatrix(m * inv, 1, 0, 0, 1);

  // Row 1 is twice row 0, so the determinant is 1 * 4 - 2 * 2 = 0.
  C22Matrix singular(1, 2, 2, 4);
  C22Matrix out(9, 9, 9, 9);
  EXPECT_FALSE(singular.GetInverseMatrix(out));
  ExpectMatrix(out, 9, 9, 9, 9);
  // Both this form and Inverse() hand back the original matrix when there is no inverse. Only the
  // form returning bool lets a caller tell the two cases apart.
  ExpectMatrix(singular.GetInverseMatrix(), 1, 2, 2, 4);
  singular.Inverse();
  ExpectMatrix(singular, 1, 2, 2, 4);

  // Division by zero yields the identity, not infinities, both here and in place.
  ExpectMatrix(m / 0.0, 1, 0, 0, 1);
  C22Matrix d(m);
  d /= 0.0;
  ExpectMatrix(d, 1, 0, 0, 1);
  // A true norm is never negative, so -1 can mark a matrix holding NaN.
  EXPECT_EQ(C22Matrix(NAN, 0, 0, 0).GetFrobeniusNorm(), -1.0);
  // An index out of range, too large or negative, falls back to 0: row 7 reads row 0 and column -1
  // reads column 0.
  C2DVector row = m.GetRowVector(7);
  EXPECT_TRUE(row == C2DVector(1, 2));
  EXPECT_TRUE(m.GetColVector(-1) == C2DVector(1, 3));
  C2DVector pv = m * C2DCoordinate(1, 1, ECS_DIGITAL);
  EXPECT_TRUE(pv == C2DVector(3, 7));
  // The 2 x 2 product drops the tag of its vector, while the 3 x 3 product tested further down
  // keeps it.
  EXPECT_EQ(pv.GetCoordinateSystem(), ECS_NONE);
}

TEST(SmallMatrices, ThreeByThreeIdentities) {
  C33Matrix m(2, -1, 0, 1, 3, 4, 0, 5, -2);
  double det = m.GetDeterminant();
  // Expansion along the first row, whose last entry is zero: 2 * -26 + 1 * -2 = -54.
  EXPECT_NEAR(det, 2 * (-6 - 20) + 1 * (-2 - 0), 1e-12);
  C33Matrix adj = m.GetCofactorMatrix();
  // A default C33Matrix is the identity, so this is det * I, which a matrix times its adjugate
  // must equal.
  C33Matrix scaledI = C33Matrix() * det;
  EXPECT_TRUE(MatricesNear(m * adj, scaledI, 1e-9));
  C33Matrix inv;
  ASSERT_TRUE(m.GetInverseMatrix(inv));
  EXPECT_TRUE(MatricesNear(m * inv, C33Matrix(), 1e-12));
  EXPECT_TRUE(MatricesNear(m.GetTransposedMatrix().GetTransposedMatrix(), m, 0));
  EXPECT_EQ(m.GetTrace(), 3.0);

  // Row 1 is twice row 0, so no inverse exists and the output argument must keep its zeros.
  C33Matrix singular(1, 2, 3, 2, 4, 6, 0, 1, 1);
  C33Matrix keep(C33Matrix::ZERO);
  EXPECT_FALSE(singular.GetInverseMatrix(keep));
  EXPECT_TRUE(MatricesNear(keep, C33Matrix(C33Matrix::ZERO), 0));
  EXPECT_TRUE(MatricesNear(singular.GetInverseMatrix(), singular, 0));

  C3DVector r7 = m.GetRowVector(7);
  EXPECT_TRUE(r7 == C3DVector(2, -1, 0));
  EXPECT_TRUE(m.GetColVector(3) == C3DVector(2, 1, 0));
  // The zero matrix has norm zero and cannot be scaled to unit norm.
  EXPECT_FALSE(C33Matrix(C33Matrix::ZERO).GetNormalizedMatrix(keep));
}

TEST(SmallMatrices, ThreeByThreeTags) {
  C33Matrix m(1, 2, 3, 4, 5, 6, 7, 8, 10);
  m.SetCoordinateSystem(ECS_NORMALIZED);
  C33Matrix q = m / 0.0;
  EXPECT_TRUE(MatricesNear(q, C33Matrix(), 0));
  // The identity that stands in for a division by zero does not inherit the tag of the matrix.
  EXPECT_EQ(q.GetCoordinateSystem(), ECS_NONE);
  C33Matrix inPlace(m);
  inPlace /= 0.0;
  EXPECT_TRUE(MatricesNear(inPlace, C33Matrix(), 0));
  EXPECT_EQ(inPlace.GetCoordinateSystem(), ECS_NONE);

  C33Matrix other;
  other.SetCoordinateSystem(ECS_DIGITAL);
  // When tags differ the left operand decides, for sums and products alike; a scalar on the left
  // has no tag, so the matrix keeps its own.
  EXPECT_EQ((m + other).GetCoordinateSystem(), ECS_NORMALIZED);
  EXPECT_EQ((m * other).GetCoordinateSystem(), ECS_NORMALIZED);
  EXPECT_EQ((2.0 * m).GetCoordinateSystem(), ECS_NORMALIZED);
  EXPECT_EQ(m.GetInverseMatrix().GetCoordinateSystem(), ECS_NORMALIZED);
  EXPECT_EQ(m.GetRowVector(1).GetCoordinateSystem(), ECS_NORMALIZED);
  C33Matrix compound(other);
  compound *= m;
  // The compound form keeps the tag of the matrix being changed, again the left operand.
  EXPECT_EQ(compound.GetCoordinateSystem(), ECS_DIGITAL);
  C3DVector v = m * C3DCoordinate(1, 0, 0, ECS_CENTERED);
  // For a matrix times a vector it is the vector's tag that carries over, not the matrix's.
  EXPECT_EQ(v.GetCoordinateSystem(), ECS_CENTERED);
  EXPECT_TRUE(v == C3DVector(1, 4, 7));
  C33Matrix copy;
  copy = m;
  EXPECT_EQ(copy.GetCoordinateSystem(), ECS_NORMALIZED);
}

TEST(SmallMatrices, SymmetricEigenOrdersByAbsoluteValue) {
  C22Matrix m(2, 0, 0, -1);
  C1DArray<double> values;
  C1DArray<C2DVector> vectors;
  ASSERT_TRUE(m.GetEigenVector4MinEigenValue(values, vectors));
  ASSERT_EQ(values.GetSize(), 2);
  // Ordered by magnitude, so -1 comes before 2 although the entry 2 stands first on the diagonal.
  EXPECT_NEAR(values[0], -1, 1e-12);
  EXPECT_NEAR(values[1], 2, 1e-12);
  // The sign of an eigenvector is arbitrary, so only the size of its main component is checked.
  EXPECT_NEAR(std::fabs(vectors[0].GetData(1)), 1, 1e-12);
  EXPECT_NEAR(std::fabs(vectors[1].GetData(0)), 1, 1e-12);

  C33Matrix s(4, 1, 0, 1, 3, 1, 0, 1, 2);
  s.SetCoordinateSystem(ECS_DIGITAL);
  C1DArray<double> v3;
  C1DArray<C3DVector> e3;
  ASSERT_TRUE(s.GetEigenVector4MinEigenValue(v3, e3));
  for (int k = 0; k < 3; ++k) {
    // Tests the defining equation s * e = lambda * e, which needs no precomputed eigenvalues and
    // holds for either sign of e.
    EXPECT_TRUE((s * e3[k]) == (e3[k] * v3[k]));
    EXPECT_NEAR(e3[k].GetNorm(), 1.0, 1e-12);
    EXPECT_EQ(e3[k].GetCoordinateSystem(), ECS_DIGITAL);
    if (k > 0) {
      EXPECT_LE(std::fabs(v3[k - 1]), std::fabs(v3[k]));
    }
  }
}

TEST(SmallMatrices, SingularValueDecompositionRebuilds) {
  C33Matrix m(3, 1, 2, -1, 4, 0, 2, 2, 5);
  m.SetCoordinateSystem(ECS_CENTERED);
  C33Matrix U, W, V;
  m.GetSingularValueDecomposition(U, W, V, true);
  EXPECT_TRUE(MatricesNear(U * W * V.GetTransposedMatrix(), m, 1e-12));
  // W is a full matrix with the singular values on its diagonal, and the last argument asks for
  // descending order.
  EXPECT_GE(W.GetData(0, 0), W.GetData(1, 1));
  EXPECT_GE(W.GetData(1, 1), W.GetData(2, 2));
  EXPECT_EQ(U.GetCoordinateSystem(), ECS_CENTERED);
  EXPECT_EQ(V.GetCoordinateSystem(), ECS_CENTERED);

  C22Matrix a(1, 2, 3, 4), U2, W2, V2;
  a.GetSingularValueDecomposition(U2, W2, V2, true);
  C22Matrix back = U2 * W2 * V2.GetTransposedMatrix();
  ExpectMatrix(back, 1, 2, 3, 4);
}

TEST(Angle, Normalisation) {
  struct Case {
    double radians;
    double expect;
  } cases[] = {
      {0.0, 0.0}, {2 * kPi, 0.0}, {-kPi / 2, 3 * kPi / 2}, {5 * kPi, kPi}, {-7 * kPi / 2, kPi / 2},
  };
  // Whole turns are added or removed until the angle lies in [0, 2 pi): 5 pi - 4 pi = pi, and -7
  // pi / 2 + 4 pi = pi / 2.
  for (const Case& c : cases) {
    CAngle a;
    a.SetRadian(c.radians);
    EXPECT_NEAR(a.GetRadian(), c.expect, 1e-9) << c.radians;
  }
  CAngle d;
  d.SetDegree(-90);
  EXPECT_NEAR(d.GetDegree(), 270.0, 1e-9);
  // The inverse functions are normalised as well: asin(-1) = -pi / 2 becomes 3 pi / 2, and
  // atan2(-1, -1) = -3 pi / 4 becomes 5 pi / 4.
  d.ASin(-1);
  EXPECT_NEAR(d.GetRadian(), 3 * kPi / 2, 1e-12);
  d.ATan2(-1, -1);
  EXPECT_NEAR(d.GetRadian(), 5 * kPi / 4, 1e-12);
  d.ACos(-1);
  EXPECT_NEAR(d.GetRadian(), kPi, 1e-12);
}

TEST(Angle, HugeAndNonFiniteInputReturn) {
  // Values whose turns do not fit a 32-bit count, and non-finite values,
  // must come back at once: finite ones inside [0, 2 pi), the rest NaN.
  const double finite[] = {1e10,
                           -1e10,
                           1e300,
                           -1e300,
                           std::numeric_limits<double>::max(),
                           -std::numeric_limits<double>::denorm_min()};
  for (double r : finite) {
    CAngle a;
    a.SetRadian(r);
    EXPECT_GE(a.GetRadian(), 0.0) << r;
    // The bound is strict, and the tiny negative input tests it: adding 2 pi to it rounds to
    // exactly 2 pi, which lies outside the range.
    EXPECT_LT(a.GetRadian(), 2 * kPi) << r;
  }
  const double nonFinite[] = {NAN, INFINITY, -INFINITY};
  for (double r : nonFinite) {
    CAngle a;
    a.SetRadian(r);
    EXPECT_TRUE(std::isnan(a.GetRadian())) << r;
  }
  CAngle bad;
  // The arcsine of 2 is NaN, which must pass through the normalisation unchanged.
  bad.ASin(2.0);
  EXPECT_TRUE(std::isnan(bad.GetRadian()));
}

TEST(Angle, EqualityIsNotModular) {
  CAngle zero, almost;
  // On the circle this angle is only 1e-7 from zero, but equality compares the stored values,
  // about 6.283 and 0.
  almost.SetRadian(2 * kPi - 1e-7);
  EXPECT_FALSE(zero == almost);
  EXPECT_TRUE(zero != almost);
  CAngle tiny;
  tiny.SetRadian(1e-6);
  // Equality has a tolerance, and a difference of 1e-6 still falls within it.
  EXPECT_TRUE(zero == tiny);
}
