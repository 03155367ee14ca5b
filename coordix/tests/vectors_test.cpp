// Plane and space vectors and points: equality tolerance, frame-tag rule,
// division by zero, normalisation, index clamping and image-frame transforms.
#include <gtest/gtest.h>

#include <cmath>

#include "coordix/camera.h"
#include "coordix/small_matrices.h"
#include "coordix/vectors.h"

// Checks the value rules of the plane and space classes by building small operands, applying one
// operation and testing components and frame tag separately. The separate tag checks are needed
// because equality compares components alone, so a lost or wrong tag would pass unnoticed. Results
// that come from a division or a decimal fraction are compared through the tolerant operator,
// while exactly representable ones use EXPECT_EQ. Each test builds its own operands, so the tests
// can run in any order.
TEST(Vectors, EqualityToleranceIgnoresTags) {
  struct Case {
    double dx;
    bool equal;
  } cases[] = {{0.0, true}, {1e-6, true}, {-1e-6, true}, {2e-6, false}, {-2e-6, false}};
  // Together the cases place the bound between 1e-6 and 2e-6. Since 1 + 1e-6 is rounded when
  // stored, the difference can land slightly above 1e-6, and the comparison has to absorb that.
  for (const Case& c : cases) {
    C2DVector a(1, 2);
    C2DVector b(1 + c.dx, 2);
    EXPECT_EQ(a == b, c.equal) << c.dx;
    EXPECT_EQ(a != b, !c.equal) << c.dx;
    // The offset sits in z here, which proves that the last component takes part in the
    // comparison.
    C3DVector a3(1, 2, 3), b3(1, 2, 3 + c.dx);
    EXPECT_EQ(a3 == b3, c.equal) << c.dx;
  }
  EXPECT_TRUE(C2DCoordinate(1, 2, ECS_DIGITAL) == C2DCoordinate(1, 2, ECS_CENTERED));
  EXPECT_TRUE(C3DCoordinate(1, 2, 3, ECS_DIGITAL) == C3DCoordinate(1, 2, 3, ECS_NONE));
}

TEST(Vectors, DivisionByZero) {
  C2DCoordinate p(3, 4, ECS_DIGITAL);
  // Binary division by zero gives a fresh default vector, so both the components and the
  // ECS_DIGITAL tag of p are gone from q.
  C2DVector q = p / 0.0;
  EXPECT_EQ(q.GetData(0), 0.0);
  EXPECT_EQ(q.GetData(1), 0.0);
  EXPECT_EQ(q.GetCoordinateSystem(), ECS_NONE);
  // The compound form behaves differently: a zero divisor leaves p as it was, tag included.
  p /= 0.0;
  EXPECT_EQ(p.GetData(0), 3.0);
  EXPECT_EQ(p.GetData(1), 4.0);
  EXPECT_EQ(p.GetCoordinateSystem(), ECS_DIGITAL);

  C3DCoordinate s(3, 4, 5, ECS_CENTERED);
  C3DVector s0 = s / 0.0;
  EXPECT_TRUE(s0 == C3DVector());
  EXPECT_EQ(s0.GetCoordinateSystem(), ECS_NONE);
  s /= 0.0;
  EXPECT_TRUE(s == C3DVector(3, 4, 5));
  EXPECT_EQ(s.GetCoordinateSystem(), ECS_CENTERED);
  EXPECT_TRUE((C2DVector(3, 4) / 2.0) == C2DVector(1.5, 2));
}

TEST(Vectors, Normalisation) {
  // The value 7, 7 is a marker: it must survive the failed call, which shows that out is written
  // only on success.
  C2DVector out(7, 7);
  EXPECT_FALSE(C2DVector(0, 0).GetNormalizedVector(out));
  EXPECT_TRUE(out == C2DVector(7, 7));
  C2DCoordinate c(3, 4, ECS_CENTERED);
  // The norm is 5, so the result is 3/5 and 4/5. ASSERT stops here on failure, because out would
  // still hold the marker.
  ASSERT_TRUE(c.GetNormalizedVector(out));
  EXPECT_TRUE(out == C2DVector(0.6, 0.8));
  EXPECT_EQ(out.GetCoordinateSystem(), ECS_CENTERED);
  C2DVector z(0, 0);
  z.Normalize();
  EXPECT_TRUE(z == C2DVector(0, 0));

  C3DVector o3(1, 1, 1);
  EXPECT_FALSE(C3DVector().GetNormalizedVector(o3));
  EXPECT_TRUE(o3 == C3DVector(1, 1, 1));
  C3DCoordinate s(0, 3, 4, ECS_DIGITAL);
  s.Normalize();
  EXPECT_TRUE(s == C3DVector(0, 0.6, 0.8));
  EXPECT_EQ(s.GetCoordinateSystem(), ECS_DIGITAL);

  // A NaN component makes the squared norm NaN, which is reported as -1 instead of spreading to
  // the caller.
  EXPECT_EQ(C2DVector(NAN, 1).GetNorm(), -1.0);
  EXPECT_EQ(C3DVector(1, NAN, 1).GetNorm(), -1.0);
  // 4 + 9 + 36 = 49, whose root is exact, so no tolerance is needed.
  EXPECT_EQ(C3DVector(2, 3, 6).GetNorm(), 7.0);
}

TEST(Vectors, IndexAccessClampsToLastComponent) {
  C2DVector v(1, 2);
  EXPECT_EQ(v.GetData(5), 2.0);
  EXPECT_EQ(v.GetData(-1), 2.0);
  // Reads and writes differ out of range: GetData falls back to the last component, while SetData
  // drops the value.
  v.SetData(2, 9);
  v.SetData(-1, 9);
  EXPECT_TRUE(v == C2DVector(1, 2));
  v.SetData(1, 5);
  EXPECT_EQ(v.GetData(1), 5.0);

  C3DVector w(1, 2, 3);
  EXPECT_EQ(w.GetData(-1), 3.0);
  EXPECT_EQ(w.GetData(7), 3.0);
  w.SetData(3, 9);
  EXPECT_TRUE(w == C3DVector(1, 2, 3));
}

TEST(Vectors, TagTravelsWithLeftOperand) {
  C2DCoordinate d(1, 2, ECS_DIGITAL), c(5, 5, ECS_CENTERED);
  EXPECT_EQ((d + c).GetCoordinateSystem(), ECS_DIGITAL);
  EXPECT_EQ((c - d).GetCoordinateSystem(), ECS_CENTERED);
  EXPECT_EQ((-d).GetCoordinateSystem(), ECS_DIGITAL);
  EXPECT_EQ((2.0 * d).GetCoordinateSystem(), ECS_DIGITAL);
  // Copying a point into a plain vector keeps its tag, because the tag is stored in the base
  // class.
  C2DVector sum = d;
  sum += c;
  EXPECT_EQ(sum.GetCoordinateSystem(), ECS_DIGITAL);
  EXPECT_TRUE(sum == C2DVector(6, 7));

  C3DCoordinate a(1, 0, 0, ECS_DIGITAL), b(0, 1, 0, ECS_CENTERED);
  // The cross product is the exception to the left-operand rule and comes back untagged.
  C3DVector cross = a.GetCrossProduct(b);
  EXPECT_TRUE(cross == C3DVector(0, 0, 1));
  EXPECT_EQ(cross.GetCoordinateSystem(), ECS_NONE);
  C33Matrix outer = a.GetOuterProduct(b);
  EXPECT_EQ(outer.GetCoordinateSystem(), ECS_DIGITAL);
  // Element (0, 1) is a.x * b.y = 1 and (1, 0) is a.y * b.x = 0, so swapped rows and columns would
  // show.
  EXPECT_EQ(outer.GetData(0, 1), 1.0);
  EXPECT_EQ(outer.GetData(1, 0), 0.0);

  C22Matrix o2 = C2DVector(1, 2).GetOuterProduct(C2DVector(3, 4));
  EXPECT_EQ(o2.GetData(0, 0), 3.0);
  EXPECT_EQ(o2.GetData(0, 1), 4.0);
  EXPECT_EQ(o2.GetData(1, 0), 6.0);
  EXPECT_EQ(o2.GetData(1, 1), 8.0);
  EXPECT_EQ(C2DVector(1, 2).GetCrossProduct(C2DVector(3, 4)), -2.0);
}

TEST(Vectors, TransformTags) {
  C2DCoordinate p(1, 2, ECS_DIGITAL);
  // The matrix takes (1, 2) to (-2, 1), the scale makes it (-4, 2), and adding (10, 0) gives (6,
  // 2). The translation is not scaled.
  ASSERT_TRUE(p.Transform(C22Matrix(0, -1, 1, 0), C2DVector(10, 0), 2.0));
  EXPECT_TRUE(p == C2DVector(6, 2));
  EXPECT_EQ(p.GetCoordinateSystem(), ECS_NONE);

  C3DCoordinate q(1, 2, 3, ECS_DIGITAL);
  // The default C33Matrix acts as the identity here, leaving 3 * (1, 2, 3) + (1, 1, 1).
  ASSERT_TRUE(q.Transform(C33Matrix(), C3DVector(1, 1, 1), 3.0));
  EXPECT_TRUE(q == C3DVector(4, 7, 10));
  EXPECT_EQ(q.GetCoordinateSystem(), ECS_DIGITAL);
}

TEST(Vectors, ImageFrameTransforms) {
  C2DCoordinate pp(100, 50, ECS_DIGITAL);
  C2DCoordinate d(110, 60, ECS_DIGITAL);
  // Each row holds a finished result with its expected components and tag. The row with focal
  // length 0 expects the centred point and ECS_CENTERED, not a normalised one.
  struct Case {
    C2DCoordinate got;
    double x, y;
    ECoordinateSystem tag;
  } cases[] = {
      {d.TransformDigitalToCentered(pp), 10, 10, ECS_CENTERED},
      {d.TransformDigitalToNormalized(pp, 1000), 0.01, 0.01, ECS_NORMALIZED},
      {d.TransformDigitalToNormalized(pp, 0), 10, 10, ECS_CENTERED},
      {C2DCoordinate(0.01, 0.01, ECS_NORMALIZED).TransformNormalizedToDigital(pp, 1000), 110, 60,
       ECS_DIGITAL},
      {C2DCoordinate(10, 10, ECS_CENTERED).TransformCenteredToDigital(pp), 110, 60, ECS_DIGITAL},
      {d.TransformDigitalToNormalized(CIntrinsicParam(pp, 1000)), 0.01, 0.01, ECS_NORMALIZED},
      {C2DCoordinate(0.01, 0.01, ECS_NORMALIZED)
           .TransformNormalizedToDigital(CIntrinsicParam(pp, 1000)),
       110, 60, ECS_DIGITAL},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.got == C2DVector(c.x, c.y)) << c.got.GetData(0) << "," << c.got.GetData(1);
    EXPECT_EQ(c.got.GetCoordinateSystem(), c.tag);
  }
}

TEST(Vectors, ConstructorsSetTags) {
  C3DCoordinate s(1, 2, 3, ECS_CENTERED);
  C2DVector fromSpace(s);
  EXPECT_EQ(fromSpace.GetCoordinateSystem(), ECS_CENTERED);
  EXPECT_TRUE(fromSpace == C2DVector(1, 2));
  // The tag argument wins over the ECS_CENTERED that fromSpace carries.
  C2DCoordinate tagged(fromSpace, ECS_NORMALIZED);
  EXPECT_EQ(tagged.GetCoordinateSystem(), ECS_NORMALIZED);
  C3DVector lifted(C2DCoordinate(1, 2, ECS_DIGITAL), 5);
  EXPECT_EQ(lifted.GetCoordinateSystem(), ECS_DIGITAL);
  EXPECT_TRUE(lifted == C3DVector(1, 2, 5));
  double raw[3] = {4, 5, 6};
  EXPECT_EQ(C3DVector(raw).GetCoordinateSystem(), ECS_NONE);
  EXPECT_EQ(C3DCoordinate(raw, ECS_DIGITAL).GetCoordinateSystem(), ECS_DIGITAL);
  C2DCoordinate copy(ECS_DIGITAL);
  // Plain assignment replaces the tag along with the components, unlike the compound operators,
  // which keep the left one.
  copy = C2DCoordinate(7, 8, ECS_CENTERED);
  EXPECT_EQ(copy.GetCoordinateSystem(), ECS_CENTERED);
}
