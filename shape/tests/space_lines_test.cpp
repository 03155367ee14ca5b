// Space axis, range, point, line and segment: the worked examples, the
// four-parameter form, distances and angles between lines, and the change
// of frame checked against seeded similarities.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "shape/space_lines.h"

namespace {

constexpr double kPi = 3.141592653589793;

C3DCoordinate P3(double x, double y, double z) { return C3DCoordinate(x, y, z, ECS_NONE); }

// Compares the components only, so the coordinate system tag needs its own check. A tolerance of 0
// demands equal values.
void ExpectNear(const C3DVector& a, const C3DVector& b, double tol) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a.GetData(i), b.GetData(i), tol) << "component " << i;
}

// The example axis: U = (0, 0, 1), V = (1, 0, 0), d = 5.
C3DAxis ExampleAxis() { return C3DAxis(C3DVector(0, 0, 2), C3DVector(3, 0, 0), 5); }

// Both flags are true, so both ends are written. They are not sorted: a may lie above b.
CRange Range(double a, double b) {
  CRange r;
  r.SetRange(a, b, true, true);
  return r;
}

// A seeded similarity X' = s R X + T.
struct Similarity {
  CRotateMatrix R;
  C3DVector T;
  double s;
  // TransformInv has to undo this as X = R^T (X' - T) / s.
  C3DVector Apply(const C3DVector& X) const { return R * X * s + T; }
};

Similarity RandomSimilarity(std::mt19937& rng) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Similarity m;
  m.R = CRotateMatrix(CRotateVector(C3DVector(1.5 * u(rng), 1.5 * u(rng), 1.5 * u(rng))));
  m.T = C3DVector(5 * u(rng), 5 * u(rng), 5 * u(rng));
  // Keeps s between 0.5 and 2.5, away from the zero scale that TransformInv refuses.
  m.s = 0.5 + 2 * std::fabs(u(rng));
  return m;
}

}  // namespace

TEST(SpaceAxis, WorkedExample) {
  const C3DAxis a = ExampleAxis();
  ExpectNear(a.GetUVector(), C3DVector(0, 0, 1), 0);
  ExpectNear(a.GetVVector(), C3DVector(1, 0, 0), 0);
  // The base is d times the normalised U, so the length 2 passed in ExampleAxis has no effect: 5 *
  // (0, 0, 1).
  ExpectNear(a.GetBaseCoordinate(), P3(0, 0, 5), 0);
  ExpectNear(a.GetCoordinate(2), P3(2, 0, 5), 0);
  EXPECT_EQ(a.GetCoordinate(2).GetCoordinateSystem(), ECS_NONE);
  C3DCoordinate ends[2];
  a.GetCoordinate(Range(0, 3), ends);
  ExpectNear(ends[1], P3(3, 0, 5), 0);

  double p[4];
  a.GetFrom4Params(p);
  EXPECT_NEAR(p[0], -kPi / 2, 1e-12);
  EXPECT_NEAR(p[1], 0, 1e-12);
  EXPECT_NEAR(p[2], 0, 1e-12);
  // The distance is passed through as the last parameter, so it is compared exactly, unlike the
  // three that encode U and V.
  EXPECT_EQ(p[3], 5.0);
  C3DAxis b;
  ASSERT_TRUE(b.SetFrom4Params(p));
  ExpectNear(b.GetUVector(), a.GetUVector(), 1e-12);
  ExpectNear(b.GetVVector(), a.GetVVector(), 1e-12);
  EXPECT_EQ(b.GetDistance(), 5.0);
}

TEST(SpaceAxis, FourParametersRoundTrip) {
  std::mt19937 rng(2201);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int n = 0; n < 50; ++n) {
    const C3DVector V = C3DVector(u(rng), u(rng), u(rng)).GetNormalizedVector();
    C3DVector U = C3DVector(u(rng), u(rng), u(rng));
    // Removing the part along V makes U perpendicular to it. Three numbers beside the distance can
    // describe a perpendicular unit pair, but not two arbitrary unit vectors, which have four
    // degrees of freedom.
    U = (U - V * U.GetDotProduct(V)).GetNormalizedVector();
    const C3DAxis a(U, V, 10 * std::fabs(u(rng)));
    double p[4];
    a.GetFrom4Params(p);
    C3DAxis b;
    ASSERT_TRUE(b.SetFrom4Params(p));
    ExpectNear(b.GetUVector(), U, 1e-9);
    ExpectNear(b.GetVVector(), V, 1e-9);
    EXPECT_EQ(b.GetDistance(), a.GetDistance());
  }
}

TEST(SpaceAxis, SettersNormaliseAndRefuseZero) {
  C3DAxis a;
  EXPECT_TRUE(a.GetUVector() == C3DVector(0, 0, 0));
  EXPECT_TRUE(a.SetUVector(C3DVector(0, 3, 4)));
  ExpectNear(a.GetUVector(), C3DVector(0, 0.6, 0.8), 1e-15);
  EXPECT_FALSE(a.SetVVector(C3DVector(0, 0, 0)));
  EXPECT_TRUE(a.GetVVector() == C3DVector(0, 0, 0));
  // The constructor keeps a zero vector zero.
  const C3DAxis z(C3DVector(0, 0, 0), C3DVector(0, 0, 7), 1);
  EXPECT_TRUE(z.GetUVector() == C3DVector(0, 0, 0));
  ExpectNear(z.GetVVector(), C3DVector(0, 0, 1), 0);
}

TEST(SpaceAxis, TransformInv) {
  C3DAxis a = ExampleAxis();
  // The base goes to ((0, 0, 5) - (0, 0, 1)) / 2 = (0, 0, 2), hence the distance 2 below.
  ASSERT_TRUE(a.TransformInv(CRotateMatrix(), C3DVector(0, 0, 1), 2));
  ExpectNear(a.GetUVector(), C3DVector(0, 0, 1), 1e-15);
  ExpectNear(a.GetVVector(), C3DVector(1, 0, 0), 1e-15);
  EXPECT_DOUBLE_EQ(a.GetDistance(), 2.0);
  C3DAxis b = ExampleAxis();
  EXPECT_FALSE(b.TransformInv(CRotateMatrix(), C3DVector(0, 0, 1), 0));
  ExpectNear(b.GetBaseCoordinate(), P3(0, 0, 5), 0);
  // A line moved onto the origin keeps U = 0 and d = 0.
  ASSERT_TRUE(b.TransformInv(CRotateMatrix(), C3DVector(0, 0, 5), 1));
  EXPECT_TRUE(b.GetUVector() == C3DVector(0, 0, 0));
  EXPECT_EQ(b.GetDistance(), 0.0);
  // A zero direction cannot be taken back.
  C3DAxis c(C3DVector(1, 0, 0), C3DVector(0, 0, 0), 1);
  EXPECT_FALSE(c.TransformInv(CRotateMatrix(), C3DVector(0, 0, 0), 1));
}

TEST(SpaceRange, Values) {
  CRange r;
  EXPECT_EQ(r.GetLength(), 1.0);
  // The flags pick which end is written: the start becomes 5, the 2 is ignored and the end keeps
  // its default 1. The length is |1 - 5| = 4, positive for a reversed range too.
  EXPECT_TRUE(r.SetRange(5, 2, true, false));
  EXPECT_EQ(r.GetStartPosition(), 5.0);
  EXPECT_EQ(r.GetEndPosition(), 1.0);
  EXPECT_EQ(r.GetLength(), 4.0);
  EXPECT_TRUE(r.SetRange(9, -2, false, true));
  EXPECT_EQ(r.GetStartPosition(), 5.0);
  EXPECT_EQ(r.GetLength(), 7.0);
}

TEST(SpacePoint, TransformInv) {
  C3DPoint p(C3DCoordinate(1, 2, 3, ECS_DIGITAL));
  EXPECT_EQ(p.GetPoint().GetCoordinateSystem(), ECS_DIGITAL);
  ASSERT_TRUE(p.TransformInv(CRotateMatrix(), C3DVector(1, 0, 0), 2));
  // ((1, 2, 3) - (1, 0, 0)) / 2; the tag also changes from ECS_DIGITAL to ECS_NONE.
  ExpectNear(p.GetPoint(), P3(0, 1, 1.5), 0);
  EXPECT_EQ(p.GetPoint().GetCoordinateSystem(), ECS_NONE);
  EXPECT_FALSE(p.TransformInv(CRotateMatrix(), C3DVector(1, 0, 0), 0));
  ExpectNear(p.GetPoint(), P3(0, 1, 1.5), 0);
}

TEST(SpaceSegment, DefaultsAndEndPoints) {
  const C3DLineSegment d;
  C3DCoordinate e[2];
  d.GetEndPoint3D(e);
  // The default range is 0 to 1, but the default axis has zero vectors, so both ends fall on the
  // origin.
  EXPECT_TRUE(e[0] == P3(0, 0, 0));
  EXPECT_TRUE(e[1] == P3(0, 0, 0));
  EXPECT_EQ(d.GetRange().GetEndPosition(), 1.0);

  C3DLineSegment s(ExampleAxis(), Range(0, 3));
  s.GetEndPoint3D(e);
  ExpectNear(e[0], P3(0, 0, 5), 0);
  ExpectNear(e[1], P3(3, 0, 5), 0);
  // Changing only the range moves the end points along the same axis.
  ASSERT_TRUE(s.Set3DLineSegment(C3DAxis(), Range(-1, 4), false, true));
  s.GetEndPoint3D(e);
  ExpectNear(e[0], P3(-1, 0, 5), 0);
  ExpectNear(e[1], P3(4, 0, 5), 0);
  // Now the axis is taken and CRange() ignored, so -1 to 4 stays from the call before. From the
  // base (2, 0, 0) along y that gives the two ends below.
  ASSERT_TRUE(s.Set3DLineSegment(C3DAxis(C3DVector(1, 0, 0), C3DVector(0, 1, 0), 2), CRange(), true,
                                 false));
  s.GetEndPoint3D(e);
  ExpectNear(e[0], P3(2, -1, 0), 0);
  ExpectNear(e[1], P3(2, 4, 0), 0);
}

TEST(SpaceSegment, DistancesAndAngles) {
  const C3DLineSegment s(ExampleAxis(), Range(0, 3));
  C3DCoordinate foot;
  double dist = -1;
  s.GetDistancePoint2Line(P3(1, 2, 5), foot, dist);
  // P - base is (1, 2, 0); its part along V is 1, which gives the foot, and the remaining 2 is the
  // distance.
  ExpectNear(foot, P3(1, 0, 5), 0);
  EXPECT_DOUBLE_EQ(dist, 2.0);
  // The whole line is measured, not just the range.
  s.GetDistancePoint2Line(P3(-10, 0, 8), foot, dist);
  ExpectNear(foot, P3(-10, 0, 5), 1e-15);
  EXPECT_DOUBLE_EQ(dist, 3.0);

  // Distance 0 puts the base at the origin whatever U is, so this is the y axis itself. In the
  // result, p[0] lies on the calling segment's line and p[1] on the argument's.
  const C3DLineSegment yLine(C3DAxis(C3DVector(0, 0, 1), C3DVector(0, 1, 0), 0), CRange());
  C3DCoordinate p[2];
  ASSERT_TRUE(s.GetDistanceLine2Line(yLine, p, dist));
  ExpectNear(p[0], P3(0, 0, 5), 1e-12);
  ExpectNear(p[1], P3(0, 0, 0), 1e-12);
  EXPECT_NEAR(dist, 5.0, 1e-12);
  CAngle angle;
  ASSERT_TRUE(s.GetAngleLine2Line(yLine, angle));
  EXPECT_NEAR(angle.GetRadian(), kPi / 2, 1e-15);

  // Skew lines in general position: the connecting segment is
  // perpendicular to both.
  const C3DLineSegment skew(C3DAxis(C3DVector(1, 1, 0), C3DVector(-1, 1, 2), 3), CRange());
  ASSERT_TRUE(s.GetDistanceLine2Line(skew, p, dist));
  const C3DVector link = p[0] - p[1];
  EXPECT_NEAR(link.GetDotProduct(s.GetAxis().GetVVector()), 0, 1e-9);
  EXPECT_NEAR(link.GetDotProduct(skew.GetAxis().GetVVector()), 0, 1e-9);
  EXPECT_NEAR(link.GetNorm(), dist, 1e-12);

  // Opposite directions make pi; a zero direction no angle.
  const C3DLineSegment back(C3DAxis(C3DVector(0, 1, 0), C3DVector(-2, 0, 0), 1), CRange());
  ASSERT_TRUE(s.GetAngleLine2Line(back, angle));
  // Directions count: the angle is not folded to at most pi / 2.
  EXPECT_NEAR(angle.GetRadian(), kPi, 1e-15);
  const C3DLineSegment none;
  // A known value beforehand shows that the refused call leaves its output alone.
  angle.SetRadian(0.25);
  EXPECT_FALSE(s.GetAngleLine2Line(none, angle));
  EXPECT_EQ(angle.GetRadian(), 0.25);

  // Parallel lines: the nearest point of the other line to this base.
  const C3DLineSegment parallel(C3DAxis(C3DVector(0, 1, 0), C3DVector(1, 0, 0), 2), CRange());
  ASSERT_TRUE(s.GetDistanceLine2Line(parallel, p, dist));
  // The bases are (0, 0, 5) and (0, 2, 0), so the distance is sqrt(2 * 2 + 5 * 5).
  EXPECT_NEAR(dist, std::sqrt(29.0), 1e-9);
}

// A segment, a point and a whole line go forward through Apply and must come back through
// TransformInv. The shift moves the origin, so the base nearest to it generally changes, and the
// range must move with it or the end points would not match.
TEST(SpaceShapes, TransformInvUndoesASimilarity) {
  std::mt19937 rng(2202);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int n = 0; n < 40; ++n) {
    const Similarity m = RandomSimilarity(rng);
    // A segment in the original frame ...
    const C3DVector V = C3DVector(u(rng), u(rng), u(rng)).GetNormalizedVector();
    C3DVector U = C3DVector(u(rng), u(rng), u(rng));
    U = (U - V * U.GetDotProduct(V)).GetNormalizedVector();
    const double d = 1 + 4 * std::fabs(u(rng));
    const C3DLineSegment truth(C3DAxis(U, V, d), Range(-2 * std::fabs(u(rng)), 3 * u(rng)));
    C3DCoordinate ends[2];
    truth.GetEndPoint3D(ends);
    // ... mapped forward: the axis through the mapped end points.
    const C3DVector a = m.Apply(ends[0]), b = m.Apply(ends[1]);
    const C3DVector dir = (b - a).GetNormalizedVector();
    // Subtracting the part along dir leaves the line's point nearest the origin. The axis
    // constructor normalises it to U, and dist keeps its length.
    C3DVector base = a - dir * a.GetDotProduct(dir);
    const double dist = base.GetNorm();
    const C3DAxis mapped(base, dir, dist);
    // Positions count from base along dir. Since dir points from a to b, tb is above ta even when
    // the range of truth runs backwards.
    const double ta = (a - base).GetDotProduct(dir), tb = (b - base).GetDotProduct(dir);
    C3DLineSegment seg(mapped, Range(ta, tb));
    ASSERT_TRUE(seg.TransformInv(m.R, m.T, m.s));
    C3DCoordinate back[2];
    seg.GetEndPoint3D(back);
    ExpectNear(back[0], ends[0], 1e-9);
    ExpectNear(back[1], ends[1], 1e-9);
    EXPECT_NEAR(seg.GetAxis().GetUVector().GetDotProduct(seg.GetAxis().GetVVector()), 0, 1e-12);

    C3DPoint p(C3DCoordinate(m.Apply(ends[0]), ECS_NONE));
    ASSERT_TRUE(p.TransformInv(m.R, m.T, m.s));
    ExpectNear(p.GetPoint(), ends[0], 1e-9);

    C3DLine line(mapped);
    ASSERT_TRUE(line.TransformInv(m.R, m.T, m.s));
    C3DCoordinate foot;
    double off;
    // Only the axis matters here, as the distance is to the whole line. A rounding error of 1e-14
    // in the squared distance becomes 1e-7 after the root, hence the looser tolerance.
    C3DLineSegment(line.Get3DAxis(), CRange()).GetDistancePoint2Line(ends[1], foot, off);
    EXPECT_NEAR(off, 0, 1e-6);  // the root of a difference of squares
    // The sign is dropped because dir follows b - a: where the random range runs backwards, the
    // line comes back with direction -V.
    EXPECT_NEAR(std::fabs(line.GetDirectionVector().GetDotProduct(V)), 1, 1e-12);
  }
  C3DLineSegment kept(ExampleAxis(), Range(0, 3));
  EXPECT_FALSE(kept.TransformInv(CRotateMatrix(), C3DVector(0, 0, 0), 0));
  C3DCoordinate e[2];
  kept.GetEndPoint3D(e);
  ExpectNear(e[1], P3(3, 0, 5), 0);
}
