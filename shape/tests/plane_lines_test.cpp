// Image lines and segments: the segment form of the line parameters,
// distances, intersections, the line fit, merging, the image-rectangle test
// and epipolar lines.
#include <gtest/gtest.h>

#include <cmath>

#include "coordix/rotation.h"
#include "shape/plane_lines.h"

namespace {

// Untagged by default. The tests compare these points with == against points tagged ECS_DIGITAL,
// so that comparison has to go by the coordinates alone; tags are checked separately.
C2DCoordinate Pt(double x, double y, ECoordinateSystem t = ECS_NONE) {
  return C2DCoordinate(x, y, t);
}

// Compares the three numbers as stored, without scaling them first, so a multiple of the expected
// line fails although it is the same line. A tolerance of 0 demands exact equality.
void ExpectParams(const double* got, double a, double b, double c, double tol = 1e-12) {
  EXPECT_NEAR(got[0], a, tol);
  EXPECT_NEAR(got[1], b, tol);
  EXPECT_NEAR(got[2], c, tol);
}

// rot is a rotation vector, its direction the axis and its length the angle, and becomes a matrix
// here. t is the translation applied after the rotation, not the camera centre: without rotation
// the centre is at -t.
CCameraParam Camera(double f, double cx, double cy, const C3DVector& rot, const C3DVector& t) {
  return CCameraParam(CIntrinsicParam(Pt(cx, cy, ECS_DIGITAL), f),
                      CExtrinsicParam(CRotateMatrix(CRotateVector(rot)), t));
}

}  // namespace

// The expected form has a = 1 whenever the end points differ in y, with b = -dx/dy and c = -(x1 +
// b y1): from (0, 4) to (2, 0), b = -2/-4 = 0.5 and c = -(0 + 2) = -2. A horizontal segment takes
// (0, 1, -y), and a single point counts as vertical, (1, 0, -x).
TEST(PlaneLineSegment, LineParametersFollowTheSegmentForm) {
  struct Case {
    const char* name;
    double x1, y1, x2, y2, a, b, c;
  } cases[] = {
      {"vertical", 2, 1, 2, 7, 1, 0, -2},           {"sloped", 0, 0, 4, 2, 1, -2, 0},
      {"horizontal", 1, 3, 5, 3, 0, 1, -3},         {"one point", 3, 3, 3, 3, 1, 0, -3},
      {"sloped downwards", 0, 4, 2, 0, 1, 0.5, -2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    C2DLineSegment s(Pt(k.x1, k.y1), Pt(k.x2, k.y2));
    double p[3];
    s.GetLineParams(p);
    ExpectParams(p, k.a, k.b, k.c);
    // Both end points lie on the line.
    EXPECT_NEAR(C2DLine(s).GetDistance(Pt(k.x1, k.y1)), 0.0, 1e-12);
    EXPECT_NEAR(C2DLine(s).GetDistance(Pt(k.x2, k.y2)), 0.0, 1e-12);
  }
}

// A default segment runs from (0, 0) to (0, 1), so its line is x = 0, the same (1, 0, 0) that a
// default C2DLine has. Parameters and end points have to agree from construction on.
TEST(PlaneLineSegment, DefaultsCopiesAndDerivedValues) {
  C2DLineSegment d;
  double p[3];
  d.GetLineParams(p);
  ExpectParams(p, 1, 0, 0);
  C2DCoordinate s, e;
  d.GetEndPoints(s, e);
  EXPECT_TRUE(s == Pt(0, 0));
  EXPECT_TRUE(e == Pt(0, 1));
  EXPECT_EQ(e.GetCoordinateSystem(), ECS_NONE);

  C2DLineSegment seg(Pt(1, 1, ECS_DIGITAL), Pt(4, 5, ECS_DIGITAL));
  EXPECT_DOUBLE_EQ(seg.GetLength(), 5.0);
  const C2DCoordinate mid = seg.GetCenterCoordinate();
  EXPECT_TRUE(mid == Pt(2.5, 3));
  EXPECT_EQ(mid.GetCoordinateSystem(), ECS_NONE);
  // Copies keep the end points' tags; self-assignment changes nothing.
  C2DLineSegment copy;
  copy = seg;
  copy = copy;
  copy.GetEndPoints(s, e);
  EXPECT_EQ(s.GetCoordinateSystem(), ECS_DIGITAL);
  EXPECT_TRUE(e == Pt(4, 5));
  // The direction (-b, a) lies along the segment.
  const C2DVector v = seg.GetVector();
  // Here dx = 3 and dy = 4 give a = 1 and b = -0.75, so the vector is (0.75, 1), a quarter of (3,
  // 4). Its length is not that of the segment, hence the cross product and no comparison of
  // components.
  EXPECT_NEAR(v.GetCrossProduct(C2DVector(3, 4)), 0.0, 1e-12);
}

TEST(PlaneLine, Distance) {
  const C2DLine xAxisNormal;  // x = 0
  EXPECT_DOUBLE_EQ(xAxisNormal.GetDistance(Pt(3, 4)), 3.0);
  double d = 99;
  // With the last argument true the sign of a x + b y + c is kept: 1 * -3 + 0 = -3. The form that
  // returns the distance gives its absolute value.
  ASSERT_TRUE(xAxisNormal.GetDistance(Pt(-3, 4), d, true));
  EXPECT_DOUBLE_EQ(d, -3.0);
  // Parameters are not normalised: the distance divides by |(a, b)|.
  C2DLine scaled;
  const double p[3] = {3, 4, -10};
  scaled.SetLineParams(p);
  EXPECT_DOUBLE_EQ(scaled.GetDistance(Pt(0, 0)), 2.0);
  C2DLine none;
  const double z[3] = {0, 0, 5};
  none.SetLineParams(z);
  d = 99;
  EXPECT_FALSE(none.GetDistance(Pt(1, 1), d, false));
  EXPECT_EQ(d, 99);
  // With a = b = 0 there is no direction to divide by. The bool form refuses and leaves d alone;
  // the returning form answers -1, which cannot be mistaken for a distance because its real
  // results are never negative.
  EXPECT_EQ(none.GetDistance(Pt(1, 1)), -1.0);
}

TEST(PlaneLine, Intersection) {
  auto line = [](double a, double b, double c) {
    C2DLine l;
    const double p[3] = {a, b, c};
    l.SetLineParams(p);
    return l;
  };
  // The rows with 1e-7 keep a fixed threshold on single coefficients out of the solution: 2e-7 x +
  // 1e-7 y = 3e-7 is a proper line and meets x = y in (1, 1). Parallel and identical lines are
  // refused alike, as neither has a single common point.
  struct Case {
    const char* name;
    C2DLine l1, l2;
    bool ok;
    double x, y;
  } cases[] = {
      {"diagonals", line(1, -1, 0), line(1, 1, -2), true, 1, 1},
      {"divides by b", line(0, 2, -4), line(1, 1, -3), true, 1, 2},
      {"parallel", line(1, -1, 0), line(2, -2, 5), false, 0, 0},
      {"same line", line(1, 1, -2), line(1, 1, -2), false, 0, 0},
      {"a = 1e-7, b = 0 still divides by a", line(1e-7, 0, -1e-7), line(1, 1, -2), true, 1, 1},
      {"both tiny: the larger", line(2e-7, 1e-7, -3e-7), line(1, -1, 0), true, 1, 1},
      {"no line", line(0, 0, 1), line(1, 1, -2), false, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The start value shows both rules at once: a refused call leaves (7, 7), and a successful one
    // replaces the coordinates but not the tag.
    C2DCoordinate q(7, 7, ECS_DIGITAL);
    EXPECT_EQ(k.l1.GetIntersection(k.l2, q), k.ok);
    if (k.ok) {
      EXPECT_NEAR(q.GetData(0), k.x, 1e-9);
      EXPECT_NEAR(q.GetData(1), k.y, 1e-9);
    } else {
      EXPECT_TRUE(q == Pt(7, 7));
    }
    EXPECT_EQ(q.GetCoordinateSystem(), ECS_DIGITAL);
  }
}

TEST(PlaneLine, ApproximationLine) {
  C1DArray<C2DCoordinate> pts;
  pts.SetSize(3);
  pts[0] = Pt(0, 1);
  pts[1] = Pt(1, 1);
  pts[2] = Pt(2, 1);
  C2DLine l;
  ASSERT_TRUE(l.GetApproximationLine(pts));
  double p[3];
  l.GetLineParams(p);
  // The fitted normal may point either way, (0, 1) or (0, -1), so only its size is compared, and c
  // is checked against b: for y = 1, c = -b.
  EXPECT_NEAR(std::fabs(p[1]), 1.0, 1e-12);
  EXPECT_NEAR(p[0], 0.0, 1e-12);
  EXPECT_NEAR(p[2], -p[1], 1e-12);

  // A noisy sloped line: the fit is the one of least perpendicular spread.
  pts.SetSize(5);
  const double off[5] = {0.01, -0.02, 0.015, -0.01, 0.005};
  // Each point moves off y = 2 x + 1 by the vector off * (0.6, -0.8), whose length is |off|, at
  // most 0.02. The bound of 0.03 below therefore leaves a little room for the tilt of the fit.
  for (int i = 0; i < 5; ++i) pts[i] = Pt(i + off[i] * 0.6, 2 * i + 1 - off[i] * 0.8);
  ASSERT_TRUE(l.GetApproximationLine(pts));
  l.GetLineParams(p);
  EXPECT_NEAR(std::hypot(p[0], p[1]), 1.0, 1e-12);
  EXPECT_NEAR(std::fabs(p[0] / p[1]), 2.0, 2e-2);  // y = 2 x + 1
  for (int i = 0; i < 5; ++i) EXPECT_LT(l.GetDistance(pts[i]), 0.03);

  // A fit without points must fail and leave the earlier line exactly as it was, which the
  // tolerance 0 at the end checks.
  const C2DLine before = l;
  EXPECT_FALSE(l.GetApproximationLine(C1DArray<C2DCoordinate>()));
  double q[3];
  l.GetLineParams(q);
  before.GetLineParams(p);
  ExpectParams(q, p[0], p[1], p[2], 0.0);
}

TEST(PlaneLineSegment, Unify) {
  // b lies 0.1 beside the line of a, so the tolerance 0.1 just admits it and 0.05 does not. The
  // inner ends are only about 0.033 from the merged line, so the refusal at 0.05 cannot rest on
  // that distance.
  const C2DLineSegment a(Pt(0, 0), Pt(1, 0)), b(Pt(2, 0.1), Pt(3, 0.1));
  C2DLineSegment r;
  ASSERT_TRUE(a.Unify(b, r, 0.1));
  C2DCoordinate s, e;
  r.GetEndPoints(s, e);
  EXPECT_TRUE(s == Pt(0, 0));
  EXPECT_TRUE(e == Pt(3, 0.1));
  double p[3];
  r.GetLineParams(p);
  // The merged line runs from (0, 0) to (3, 0.1), so b = -3 / 0.1 = -30.
  ExpectParams(p, 1, -30, 0, 1e-9);

  struct Refused {
    const char* name;
    // NaN makes every comparison false, so its row passes only while segments are joined on a true
    // comparison and not refused on one.
    double tolerance;
  } refused[] = {{"too far apart", 0.05}, {"negative tolerance", -1}, {"NaN", std::nan("")}};
  for (const Refused& k : refused) {
    SCOPED_TRACE(k.name);
    C2DLineSegment untouched(Pt(5, 5), Pt(6, 6));
    EXPECT_FALSE(a.Unify(b, untouched, k.tolerance));
    untouched.GetEndPoints(s, e);
    EXPECT_TRUE(s == Pt(5, 5));
  }

  // The result may be one of the two segments; the other segment lies
  // within this one: the longest pair is this segment's own.
  C2DLineSegment self(Pt(0, 0), Pt(10, 0));
  // Operand and result are the same object here, so its end points must have been read before the
  // new ones are stored.
  ASSERT_TRUE(self.Unify(C2DLineSegment(Pt(2, 0), Pt(3, 0)), self, 0));
  self.GetEndPoints(s, e);
  EXPECT_TRUE(s == Pt(0, 0));
  EXPECT_TRUE(e == Pt(10, 0));
  // Overlapping segments: the ends farthest apart, in the order of the
  // four points.
  C2DLineSegment other(Pt(8, 1), Pt(-4, 1));
  // The farthest pair is (10, 0) and (-4, 1), about 14.04 apart, against 12 for the longer of the
  // two segments. The result starts at (10, 0) because the points of the calling segment come
  // first.
  ASSERT_TRUE(self.Unify(other, other, 1));
  other.GetEndPoints(s, e);
  EXPECT_TRUE(s == Pt(10, 0));
  EXPECT_TRUE(e == Pt(-4, 1));

  // Four equal points: nothing beats length 0; result keeps its ends and
  // gets their line.
  C2DLineSegment dot(Pt(1, 1), Pt(1, 1));
  C2DLineSegment keep(Pt(4, 2), Pt(8, 2));
  ASSERT_TRUE(dot.Unify(dot, keep, 0));
  keep.GetEndPoints(s, e);
  EXPECT_TRUE(s == Pt(4, 2));
  keep.GetLineParams(p);
  ExpectParams(p, 0, 1, -2);
}

// The whole line counts, not the part between the end points, and the image covers 0 <= x < 640
// and 0 <= y < 480. For the corner rows, x + y reaches at most 1120 at the far corner, so x + y =
// 1200 misses the image while x + y = 700 crosses it.
TEST(PlaneLineSegment, IsInTestsTheLineAgainstTheImage) {
  struct Case {
    const char* name;
    C2DCoordinate p1, p2;
    bool in;
  } cases[] = {
      {"y = 100", Pt(0, 100), Pt(1, 100), true},
      {"y = 480, the excluded side", Pt(0, 480), Pt(1, 480), false},
      {"y = -1", Pt(0, -1), Pt(1, -1), false},
      {"y = 0, the included side", Pt(0, 0), Pt(5, 0), true},
      {"x = 639", Pt(639, 0), Pt(639, 9), true},
      {"x = 640", Pt(640, 0), Pt(640, 9), false},
      {"diagonal", Pt(0, 0), Pt(640, 480), true},
      {"short segment far outside on a crossing line", Pt(-100, -75), Pt(-90, -67.5), true},
      {"misses a corner", Pt(1200, 0), Pt(0, 1200), false},
      {"cuts a corner", Pt(700, 0), Pt(0, 700), true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(C2DLineSegment(k.p1, k.p2).IsIn(640, 480), k.in);
  }
}

TEST(EpipolarLine, CreateMultipliesTheFundamentalMatrix) {
  CEpipolarLine l;
  // The expected result is the point itself as (2, 3, 1), so a default matrix has to act as the
  // identity, and the product is stored without normalising.
  l.Create(CFundamentalMatrix(), Pt(2, 3));
  double p[3];
  l.GetLineParams(p);
  ExpectParams(p, 2, 3, 1);
  // The cast selects the constructor that takes a plain C2DLine instead of the copy constructor.
  const CEpipolarLine copy(static_cast<const C2DLine&>(l));
  copy.GetLineParams(p);
  ExpectParams(p, 2, 3, 1);
}

TEST(EpipolarLine, SegmentBetweenColumnsHoldsThePartner) {
  const CCameraParam cam1 = Camera(800, 320, 240, C3DVector(0, 0, 0), C3DVector(0, 0, 0));
  const CCameraParam cam2 =
      Camera(900, 310, 250, C3DVector(0.05, -0.25, 0.08), C3DVector(-1.0, 0.15, 0.3));
  const C3DCoordinate points[] = {C3DCoordinate(0.3, -0.2, 5, ECS_NONE),
                                  C3DCoordinate(-1.1, 0.7, 6.5, ECS_NONE),
                                  C3DCoordinate(0.8, 0.9, 4, ECS_NONE)};
  for (const C3DCoordinate& X : points) {
    C2DCoordinate q1, q2;
    ASSERT_TRUE(cam1.GetReprojectionPoint(X, q1));
    ASSERT_TRUE(cam2.GetReprojectionPoint(X, q2));
    C2DLineSegment seg;
    // q1 is seen by cam1, and the segment lies in the image of cam2, where the partner q2 must
    // fall on its line. The columns 0 and 640 are expected back exactly, so only the rows of the
    // end points may carry rounding.
    ASSERT_TRUE(seg.SetEpipolarLine(cam1, cam2, q1, 0, 640));
    EXPECT_LT(C2DLine(seg).GetDistance(q2), 1e-6);
    C2DCoordinate s, e;
    seg.GetEndPoints(s, e);
    EXPECT_EQ(s.GetData(0), 0.0);
    EXPECT_EQ(e.GetData(0), 640.0);
    EXPECT_EQ(e.GetCoordinateSystem(), ECS_NONE);
  }

  // A camera moved straight down the image's columns sees vertical
  // epipolar lines: no segment between columns.
  const CCameraParam below = Camera(800, 320, 240, C3DVector(0, 0, 0), C3DVector(0, -1, 0));
  C2DLineSegment kept(Pt(1, 2), Pt(3, 4));
  // The epipolar line of (100, 100) is the column x = 100, which has no row to offer at column 0
  // or 640.
  EXPECT_FALSE(kept.SetEpipolarLine(cam1, below, Pt(100, 100), 0, 640));
  // A zero focal length gives no fundamental matrix.
  const CCameraParam blind = Camera(0, 320, 240, C3DVector(0, 0, 0), C3DVector(-1, 0, 0));
  // Both refused calls use the same segment, and its end points are checked once after them, so a
  // write by either one shows up below.
  EXPECT_FALSE(kept.SetEpipolarLine(cam1, blind, Pt(100, 100), 0, 640));
  C2DCoordinate s, e;
  kept.GetEndPoints(s, e);
  EXPECT_TRUE(s == Pt(1, 2));
  EXPECT_TRUE(e == Pt(3, 4));
}
