// CMNMatrix and CNDVector: tags of compound and plain operators, resizing,
// refusal of unfitting shapes, assignment from shorter vectors, products,
// decompositions, cross products and transforms.
#include <gtest/gtest.h>

#include <cmath>

#include "coordix/general_matrix.h"

namespace {
// Fills row by row with consecutive numbers, so an expected element can be computed from its
// position: Seq(2, 2, 10) holds 10, 11 in the first row and 12, 13 in the second.
CMNMatrix Seq(unsigned m, unsigned n, double start = 1.0) {
  CMNMatrix a(m, n, 0.0);
  for (unsigned i = 0; i < m; ++i)
    for (unsigned j = 0; j < n; ++j) a(i, j) = start + i * n + j;
  return a;
}
}  // namespace

TEST(GeneralMatrix, CompoundOperatorsTakeRightTagPlainOnesLeft) {
  CMNMatrix a = Seq(2, 2), b = Seq(2, 2, 10);
  a.SetCoordinateSystem(ECS_DIGITAL);
  b.SetCoordinateSystem(ECS_CENTERED);
  EXPECT_EQ((a + b).GetCoordinateSystem(), ECS_DIGITAL);
  EXPECT_EQ((a * b).GetCoordinateSystem(), ECS_DIGITAL);
  // The compound operators run on copies, so a keeps its DIGITAL tag and values for the next
  // check.
  CMNMatrix c(a);
  c += b;
  EXPECT_EQ(c.GetCoordinateSystem(), ECS_CENTERED);
  EXPECT_EQ(c(1, 1), 4 + 13);
  CMNMatrix d(a);
  d *= b;
  EXPECT_EQ(d.GetCoordinateSystem(), ECS_CENTERED);
  EXPECT_EQ(d(0, 0), 1 * 10 + 2 * 12);
  // A scalar brings no tag, so the one taken from b stays.
  d *= 2.0;
  EXPECT_EQ(d.GetCoordinateSystem(), ECS_CENTERED);
}

// Both directions are tried, a smaller and a larger right operand. A refused operator must leave
// shape, values and tag alone; in particular it must not take over the right tag as a successful
// one does.
TEST(GeneralMatrix, UnfittingShapesAreRefused) {
  CMNMatrix big = Seq(3, 3), small = Seq(2, 2, 100);
  big.SetCoordinateSystem(ECS_DIGITAL);
  small.SetCoordinateSystem(ECS_CENTERED);
  struct Op {
    const char* name;
    // Lambdas without captures convert to plain function pointers, which lets one loop drive all
    // three operators.
    void (*apply)(CMNMatrix&, const CMNMatrix&);
  } ops[] = {
      {"+=", [](CMNMatrix& x, const CMNMatrix& y) { x += y; }},
      {"-=", [](CMNMatrix& x, const CMNMatrix& y) { x -= y; }},
      {"*=", [](CMNMatrix& x, const CMNMatrix& y) { x *= y; }},
  };
  for (const Op& op : ops) {
    CMNMatrix x(big);
    op.apply(x, small);
    ASSERT_EQ(x.Rows(), 3u) << op.name;
    ASSERT_EQ(x.Cols(), 3u) << op.name;
    EXPECT_EQ(x(2, 2), 9.0) << op.name;
    EXPECT_EQ(x.GetCoordinateSystem(), ECS_DIGITAL) << op.name;
    CMNMatrix y(small);
    op.apply(y, big);
    // The last element of Seq(2, 2, 100) is 100 + 1 * 2 + 1 = 103, its value before the call.
    EXPECT_EQ(y(1, 1), 103.0) << op.name;
  }
  CMNMatrix wide = Seq(2, 3);
  CMNMatrix p(wide);
  // Differing shapes are fine for a product when the inner dimensions agree: 2x3 times 3x4 turns p
  // into a 2x4 matrix in place.
  p *= Seq(3, 4);
  EXPECT_EQ(p.Rows(), 2u);
  EXPECT_EQ(p.Cols(), 4u);
  CNDVector shortVec(2u, 1.0);
  // A product that can't be formed comes back as a vector of dimension 0, so the caller has to
  // look at the dimension to notice it.
  EXPECT_EQ((big * shortVec).Dimension(), 0u);
}

TEST(GeneralMatrix, ResizeKeepsOverlap) {
  CMNMatrix a = Seq(3, 3);
  a.SetCoordinateSystem(ECS_NORMALIZED);
  CMNMatrix s(a);
  ASSERT_TRUE(s.Resize(2, 2, true));
  // Elements keep their row and column, not their place in storage: copying the first four values
  // in order would put 4 here instead of 5.
  EXPECT_EQ(s(1, 1), 5.0);
  EXPECT_EQ(s(0, 1), 2.0);
  CMNMatrix g(a);
  ASSERT_TRUE(g.Resize(4, 4, true));
  EXPECT_EQ(g(2, 2), 9.0);
  EXPECT_EQ(g(3, 3), 0.0);
  // Element (0, 3) lies in an old row but a new column, and must be zero rather than the 4 that
  // follows in the old storage.
  EXPECT_EQ(g(0, 3), 0.0);
  EXPECT_EQ(g.GetCoordinateSystem(), ECS_NORMALIZED);
  CMNMatrix z(a);
  // Without the keep flag the old contents are dropped, even where old and new shapes overlap:
  // element (0, 0) was 1.
  ASSERT_TRUE(z.Resize(2, 5, false));
  EXPECT_EQ(z(0, 0), 0.0);
  // The arguments are the size followed by the start row and column, so this block holds 5, 6, 8,
  // 9.
  CMNMatrix sub = a.SubMatrix(2, 2, 1, 1);
  EXPECT_EQ(sub(0, 0), 5.0);
  EXPECT_EQ(sub(1, 1), 9.0);
  EXPECT_EQ(sub.GetCoordinateSystem(), ECS_NORMALIZED);
  EXPECT_EQ(a.SubMatrix(2, 2, 2, 2).Rows(), 0u);  // outside the matrix
}

TEST(GeneralMatrix, InverseDeterminantPseudoInverse) {
  const double v[9] = {4, 7, 2, 3, 6, 1, 2, 5, 3};
  CMNMatrix a(3, 3, v);
  // The determinant is 4 * 13 - 7 * 7 + 2 * 3 = 9, far from singular, so the inverse below is well
  // defined. The fixed-size class serves as the reference.
  EXPECT_NEAR(a.GetDeterminant(), C33Matrix(v).GetDeterminant(), 1e-12);
  CMNMatrix prod = a * a.GetInverted();
  for (unsigned i = 0; i < 3; ++i)
    for (unsigned j = 0; j < 3; ++j) EXPECT_NEAR(prod(i, j), i == j ? 1.0 : 0.0, 1e-12);
  CMNMatrix tall = Seq(4, 2);
  CMNMatrix pinv = tall.GetPseudoInverseMatrix();
  ASSERT_EQ(pinv.Rows(), 2u);
  ASSERT_EQ(pinv.Cols(), 4u);
  // The tall matrix has full column rank, so the pseudoinverse is a left inverse and this order
  // gives the 2x2 identity. The other order would give a 4x4 matrix of rank 2.
  CMNMatrix eye = pinv * tall;
  EXPECT_NEAR(eye(0, 0), 1, 1e-10);
  EXPECT_NEAR(eye(0, 1), 0, 1e-10);
  // A matrix that isn't square reports 0, so a zero determinant alone doesn't mean singular.
  EXPECT_EQ(Seq(2, 3).GetDeterminant(), 0.0);
}

TEST(GeneralMatrix, EigenAndSingularDecompositions) {
  const double diag[9] = {-3, 0, 0, 0, 1, 0, 0, 0, 2};
  CMNMatrix d(3, 3, diag);
  d.SetCoordinateSystem(ECS_DIGITAL);
  C1DArray<double> values;
  C1DArray<CNDVector> vectors;
  ASSERT_TRUE(d.GetEigenVector4EigenValue(values, vectors));
  // Eigenvalues are ordered by magnitude, so -3 comes last; sorting by signed value would put it
  // first.
  EXPECT_NEAR(values[0], 1, 1e-15);
  EXPECT_NEAR(values[1], 2, 1e-15);
  EXPECT_NEAR(values[2], -3, 1e-15);
  // An eigenvector is determined up to sign, hence the absolute value. Index 2 goes with the value
  // -3, which sits on the first axis.
  EXPECT_NEAR(std::fabs(vectors[2][0]), 1, 1e-15);
  EXPECT_EQ(vectors[0].GetCoordinateSystem(), ECS_DIGITAL);
  EXPECT_FALSE(Seq(2, 3).GetEigenVector4EigenValue(values, vectors));
  double minValue = 0;
  CNDVector minVec;
  ASSERT_TRUE(d.GetMinEigenVector4MinEigenValue(minValue, minVec));
  // The minimum is also taken by magnitude: 1, not -3.
  EXPECT_NEAR(minValue, 1, 1e-15);

  // Rows (1, 2, 3) and (2, 4, 6) plus (0, 1, 1): a one-dimensional null space.
  const double rank2[9] = {1, 2, 3, 2, 4, 6, 0, 1, 1};
  CMNMatrix r(3, 3, rank2), U;
  double w = -1;
  CNDVector nullVec;
  // The null space is spanned by (1, 1, -1): 1 + 2 - 3 = 0 and 1 - 1 = 0. The smallest singular
  // value is therefore zero, and its unit vector must map to zero.
  ASSERT_TRUE(r.GetSingularVector4MinSingularValue(U, w, nullVec));
  EXPECT_NEAR(w, 0, 1e-12);
  EXPECT_NEAR(nullVec.GetNorm(), 1, 1e-12);
  CNDVector image = r * nullVec;
  EXPECT_LT(image.GetNorm(), 1e-12);

  CMNMatrix a = Seq(4, 3), Uf, W, V;
  a.SetCoordinateSystem(ECS_CENTERED);
  ASSERT_TRUE(a.GetSingularValueDecomposition(Uf, W, V, true));
  EXPECT_EQ(W.Rows(), 3u);
  EXPECT_EQ(V.GetCoordinateSystem(), ECS_CENTERED);
  // W comes back as a matrix and V untransposed, so V has to be transposed to rebuild a.
  CMNMatrix back = Uf * W * V.GetTransposed();
  for (unsigned i = 0; i < 4; ++i)
    for (unsigned j = 0; j < 3; ++j) EXPECT_NEAR(back(i, j), a(i, j), 1e-12);
}

// An empty target takes the dimension of its source. A target that already has elements keeps its
// own: longer sources are cut off and shorter ones are filled up with zeros, overwriting the old
// nines here.
TEST(NDVector, AssignmentFromShorterAndLongerSources) {
  CNDVector empty;
  CNDVector three(3u, 2.0);
  three.SetCoordinateSystem(ECS_DIGITAL);
  empty = three;
  EXPECT_EQ(empty.Dimension(), 3u);
  EXPECT_EQ(empty.GetCoordinateSystem(), ECS_DIGITAL);

  const double five[5] = {1, 2, 3, 4, 5};
  CNDVector v(3u, 0.0);
  v = CNDVector(5u, five);
  ASSERT_EQ(v.Dimension(), 3u);
  EXPECT_EQ(v[2], 3.0);

  CNDVector longer(4u, 9.0);
  longer = CNDVector(2u, 1.0);
  ASSERT_EQ(longer.Dimension(), 4u);
  EXPECT_EQ(longer[1], 1.0);
  EXPECT_EQ(longer[2], 0.0);
  EXPECT_EQ(longer[3], 0.0);

  // Unlike assignment, addition does not adapt: dimensions must be equal or nothing happens.
  CNDVector sum(3u, 1.0);
  sum += CNDVector(2u, 5.0);  // unfitting: unchanged
  EXPECT_EQ(sum[0], 1.0);
  sum += CNDVector(3u, 5.0);
  EXPECT_EQ(sum[2], 6.0);
}

TEST(NDVector, CrossOuterAndTransform) {
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  CNDVector cx = CNDVector(3u, x).GetCrossProduct(CNDVector(3u, y));
  ASSERT_EQ(cx.Dimension(), 3u);
  EXPECT_EQ(cx[0], 0.0);
  EXPECT_EQ(cx[1], 0.0);
  EXPECT_EQ(cx[2], 1.0);
  const double u[3] = {1, 2, 3}, w[3] = {4, 5, 6};
  CNDVector c = CNDVector(3u, u).GetCrossProduct(CNDVector(3u, w));
  EXPECT_EQ(c[0], 2 * 6 - 3 * 5);
  EXPECT_EQ(c[1], 3 * 4 - 1 * 6);
  EXPECT_EQ(c[2], 1 * 5 - 2 * 4);
  const double a2[2] = {1, 2}, b2[2] = {3, 4};
  CNDVector c2 = CNDVector(2u, a2).GetCrossProduct(CNDVector(2u, b2));
  // In two dimensions the cross product is the single number x1 * y2 - x2 * y1, here -2, returned
  // as a vector of dimension 1.
  ASSERT_EQ(c2.Dimension(), 1u);
  EXPECT_EQ(c2[0], 1 * 4 - 2 * 3);

  CNDVector p(2u, a2);
  p.SetCoordinateSystem(ECS_DIGITAL);
  CMNMatrix outer = p.GetOuterProduct(CNDVector(3u, u));
  EXPECT_EQ(outer.Rows(), 2u);
  // Element (i, j) is p[i] * u[j], so (1, 2) is 2 * 3 = 6.
  EXPECT_EQ(outer(1, 2), 6.0);
  EXPECT_EQ(outer.GetCoordinateSystem(), ECS_DIGITAL);

  CNDVector t(2u, a2);
  // A 3x3 matrix can't act on a vector of dimension 2; the refusal leaves t usable for the next
  // call.
  EXPECT_FALSE(t.Transform(Seq(3, 3), CNDVector(3u, 0.0), 1.0));
  EXPECT_EQ(t.Dimension(), 2u);
  EXPECT_EQ(t[1], 2.0);
  ASSERT_TRUE(t.Transform(Seq(3, 2), CNDVector(3u, 1.0), 2.0));
  ASSERT_EQ(t.Dimension(), 3u);
  // The scale applies to the matrix product before the shift is added: 2 * 5 + 1 = 11, where
  // scaling afterwards would give 12. The vector grows to the row count of the matrix.
  EXPECT_EQ(t[0], 2 * (1 * 1 + 2 * 2) + 1);
}

TEST(GeneralMatrix, ConversionsToSmallValues) {
  C33Matrix m(1, 2, 3, 4, 5, 6, 7, 8, 9);
  m.SetCoordinateSystem(ECS_CENTERED);
  CMNMatrix g(m);
  EXPECT_EQ(g.GetCoordinateSystem(), ECS_CENTERED);
  // Conversion to a smaller matrix takes the upper left block, so (1, 1) is 5; the fourth value in
  // storage would be 4.
  C22Matrix two = g;
  EXPECT_EQ(two.GetData(1, 1), 5.0);
  CMNMatrix col(C3DCoordinate(1, 2, 3, ECS_DIGITAL));
  C3DVector back = col;
  EXPECT_TRUE(back == C3DVector(1, 2, 3));
  EXPECT_EQ(back.GetCoordinateSystem(), ECS_DIGITAL);
  C33Matrix padded = Seq(2, 2);
  // Missing elements become 0, even on the diagonal, so a padded 2x2 matrix is not completed to an
  // affine one.
  EXPECT_EQ(padded.GetData(2, 2), 0.0);
  EXPECT_EQ(padded.GetData(1, 1), 4.0);
  CNDVector nd(C2DCoordinate(5, 6, ECS_NORMALIZED));
  // Lifting to three dimensions sets z to 0, not to the 1 of homogeneous coordinates, and carries
  // the tag along.
  C3DVector lifted = nd;
  EXPECT_TRUE(lifted == C3DVector(5, 6, 0));
  EXPECT_EQ(lifted.GetCoordinateSystem(), ECS_NORMALIZED);
}
