// Points, line and arc records, their intersections, the nearest segment of a
// polyline, box relations, the dispatchers and the end-point table.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/curves/curve.h"
#include "geometry/primitives.h"
#include "test_points.h"

namespace geometry {
namespace {

constexpr double kPiD = 3.141592653589793;

class Primitives : public ::testing::Test {
 protected:
  void SetUp() override {
    PrimitivesReset();
    CurveReset();
  }
  void TearDown() override { PrimitivesReset(); }
};

// The plain distances keep the arithmetic their callers were written with:
// far from the origin the float difference already rounds, the double one
// does not, and neither depends on the order of the points.
TEST_F(Primitives, PlainDistancesKeepTheirArithmeticInEitherOrder) {
  const PointF pairs[][2] = {
      {{0, 0}, {3, 4}},
      {{100000.1f, 0.3f}, {0.7f, 0.1f}},
      {{-2.5f, 7.25f}, {1e-3f, -4e5f}},
      {{16777216.0f, 1}, {0.1f, 16777215.0f}},
  };
  bool differ = false;
  for (const auto& p : pairs) {
    const PointF a = p[0], b = p[1];
    const float f = std::hypot(b.x - a.x, b.y - a.y);
    const double d = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
    EXPECT_EQ(PointDistanceF(a, b), f);
    EXPECT_EQ(PointDistanceF(b, a), f);
    EXPECT_EQ(PointDistanceD(a, b), d);
    EXPECT_EQ(PointDistanceD(b, a), d);
    differ = differ || double(f) != d;
  }
  EXPECT_EQ(PointDistanceF({0, 0}, {3, 4}), 5.0f);
  EXPECT_TRUE(differ) << "the table should hold a pair the two flavours part on";
}

TEST_F(Primitives, PointAngleDegCases) {
  struct Case {
    PointF p1, p2;
    int16_t rc;
    double angle;
  };
  const Case cases[] = {
      {{0, 0}, {0.00005f, 0.00005f}, -1, 0.0},  // coincident within 0.0001
      {{0, 0}, {0.00005f, 1}, 0, 90.0},         // vertical, dx below the threshold
      {{0, 0}, {0, -1}, 0, 270.0},
      {{0, 0}, {-1, 0}, 0, 180.0},
      {{0, 0}, {1, -1}, 0, 315.0},
  };
  for (const Case& c : cases) {
    float a = 123.0f;
    EXPECT_EQ(PointAngleDeg(c.p1, c.p2, a), c.rc);
    EXPECT_NEAR(a, c.angle, 1e-4);
  }
  // Just below 0 stays slightly negative instead of wrapping to 359.99...
  float a = 0.0f;
  EXPECT_EQ(PointAngleDeg({0, 0}, {1, -0.00005f}, a), 0);
  EXPECT_LT(a, 0.0f);
  EXPECT_GT(a, -0.01f);
}

TEST_F(Primitives, AngleNormalize360Cases) {
  struct Case {
    float in, out;
  };
  const Case cases[] = {{360, 360}, {-90, 270}, {725, 5},
                        {0, 0},     {-720, 0},  {359.99995f, 359.99995f}};
  for (const Case& c : cases) EXPECT_NEAR(AngleNormalize360(c.in), c.out, 1e-4) << c.in;
}

TEST_F(Primitives, PolarRotateMirror) {
  ExpectPoint(PointPolar({1, 1}, 2, 90), 1, 3);
  ExpectPoint(PointRotateAbout({1, 0}, 90, {2, 0}), 1, 1);
  LineRec diag;
  ASSERT_EQ(LineRecMake({0, 1}, {1, 2}, diag), 0);  // y = x + 1
  ExpectPoint(PointMirror(diag, {0, 0}), -1, 1);
  ExpectPoint(PointMirror(diag, {2, 3}), 2, 3);  // on the line
}

TEST_F(Primitives, LineRecMakeKeepsLengthOfTinyLine) {
  LineRec l;
  EXPECT_EQ(LineRecMake({0, 0}, {0.00005f, 0}, l), -1);
  EXPECT_EQ(l.ux, 0.0f);
  EXPECT_EQ(l.uy, 0.0f);
  EXPECT_NEAR(l.length, 0.00005, 1e-9);
  EXPECT_EQ(LineRecMake({1, 1}, {4, 5}, l), 0);
  EXPECT_NEAR(l.length, 5, 1e-6);
  EXPECT_NEAR(l.ux, 0.6, 1e-6);
  EXPECT_NEAR(l.uy, 0.8, 1e-6);
}

TEST_F(Primitives, LineRecPointsAndTests) {
  LineRec l;
  LineRecMake({0, 0}, {10, 0}, l);
  ExpectPoint(LineRecMidPoint(l), 5, 0);
  ExpectPoint(LineRecPointAt(l, {-1, 0}, 2), 2, 0);   // from the origin
  ExpectPoint(LineRecPointAt(l, {11, 0}, 2), 8, 0);   // from the end
  ExpectPoint(LineRecPointAt(l, {0, 0}, -3), -3, 0);  // extends
  ExpectPoint(LineRecFoot(l, {3, 4}), 3, 0);

  struct SideCase {
    PointF p;
    int16_t side;
  };
  // The tolerance is on length × distance: 10 × 0.000005 is on the line.
  const SideCase sides[] = {{{5, 1}, 1}, {{5, -1}, -1}, {{5, 0.000005f}, 0}, {{5, 0.0001f}, 1}};
  for (const SideCase& c : sides) EXPECT_EQ(LineRecPointSide(l, c.p), c.side) << c.p.y;

  EXPECT_NEAR(LineRecPointDistance(l, {20, -3}), 3, 1e-5);
  LineRec tiny;
  LineRecMake({0, 0}, {0.00005f, 0}, tiny);
  EXPECT_EQ(LineRecPointDistance(tiny, {0, 5}), 0.0f);

  struct SegCase {
    PointF p;
    int16_t rc;
  };
  // The box test is on the products of the coordinate offsets, so a point
  // beside a horizontal segment is already outside its (flat) box.
  LineRec diag;
  LineRecMake({0, 0}, {10, 10}, diag);
  const SegCase segs[] = {{{5, 5}, 0}, {{5, 5.5f}, 1}, {{11, 11}, -1}, {{10.00005f, 10.00005f}, 0}};
  for (const SegCase& c : segs)
    EXPECT_EQ(LineRecSegmentTest(diag, c.p), c.rc) << c.p.x << "," << c.p.y;
  EXPECT_EQ(LineRecSegmentTest(l, {5, 0.5f}), -1);
}

TEST_F(Primitives, PerpendicularAndOffset) {
  LineRec l;
  LineRecMake({0, 0}, {10, 0}, l);
  // From a point on the left the line runs towards l (downwards).
  LineRec perp = LineRecPerpendicular(l, {3, 2}, 0, {3, 0});
  ExpectPoint(PointF{perp.x, perp.y}, 3, 2);
  ExpectPoint(PointF{perp.ux, perp.uy}, 0, -1);
  EXPECT_NEAR(perp.length, 2, 1e-5);  // to the foot of q
  perp = LineRecPerpendicular(l, {3, -2}, 4, {});
  ExpectPoint(PointF{perp.ux, perp.uy}, 0, 1);
  EXPECT_NEAR(perp.length, 4, 1e-6);

  LineRec off;
  EXPECT_EQ(LineRecOffset(false, l, {0, -5}, 2, {}, {}, off), 0);
  ExpectPoint(PointF{off.x, off.y}, 0, -2);
  EXPECT_NEAR(off.length, 10, 1e-6);
  EXPECT_EQ(LineRecOffset(true, l, {0, 5}, 2, {2, 7}, {6, -1}, off), 0);
  ExpectPoint(PointF{off.x, off.y}, 2, 2);
  EXPECT_NEAR(off.length, 4, 1e-5);
}

TEST_F(Primitives, LineRecIntersectCases) {
  LineRec a;
  LineRec b;
  PointF p{7, 7};
  LineRecMake({0, 0}, {10, 0}, a);
  LineRecMake({0, 1}, {10, 1}, b);
  EXPECT_EQ(LineRecIntersect(a, b, p), -1);
  ExpectPoint(p, 0, 0);
  LineRecMake({5, -5}, {5, 5}, b);
  EXPECT_EQ(LineRecIntersect(a, b, p), 0);
  ExpectPoint(p, 5, 0);
  // Two 0.005-long lines at right angles: determinant 0.000025 is too small.
  LineRecMake({0, 0}, {0.005f, 0}, a);
  LineRecMake({0, 0}, {0, 0.005f}, b);
  EXPECT_EQ(LineRecIntersect(a, b, p), -1);
}

TEST_F(Primitives, LineRecCircleIntersectCases) {
  const ArcRec circle{0, 0, 1, 0, 360};
  LineRec l;
  PointF p1;
  PointF p2;
  LineRecMake({-5, 0}, {5, 0}, l);
  EXPECT_EQ(LineRecCircleIntersect(l, circle, p1, p2), 0);
  ExpectPoint(p1, 1, 0);  // the point ahead on the direction first
  ExpectPoint(p2, -1, 0);
  LineRecMake({-5, 1}, {5, 1}, l);
  EXPECT_EQ(LineRecCircleIntersect(l, circle, p1, p2), 1);
  ExpectPoint(p1, 0, 1);
  ExpectPoint(p2, 0, 1);
  LineRecMake({-5, 2}, {5, 2}, l);
  EXPECT_EQ(LineRecCircleIntersect(l, circle, p1, p2), -1);
  ExpectPoint(p1, 0, 0);
  ExpectPoint(p2, 0, 0);
}

TEST_F(Primitives, CircleCircleIntersectCases) {
  struct Case {
    ArcRec c1, c2;
    int16_t rc;
    PointF p1, p2;
  };
  const Case cases[] = {
      {{0, 0, 1, 0, 360}, {0, 0, 2, 0, 360}, -1, {0, 0}, {0, 0}},  // concentric
      {{0, 0, 5, 0, 360}, {1, 0, 1, 0, 360}, -1, {0, 0}, {0, 0}},  // one inside the other
      {{0, 0, 1, 0, 360}, {3, 0, 1, 0, 360}, -1, {0, 0}, {0, 0}},  // apart
      {{0, 0, 1, 0, 360}, {2, 0, 1, 0, 360}, 1, {1, 0}, {1, 0}},   // touching outside
      {{0, 0, 2, 0, 360}, {1, 0, 1, 0, 360}, 1, {2, 0}, {2, 0}},   // touching inside
      {{1, 0, 1, 0, 360}, {0, 0, 2, 0, 360}, 1, {2, 0}, {2, 0}},   // smaller first
      {{0, 0, 5, 0, 360}, {8, 0, 5, 0, 360}, 0, {4, 3}, {4, -3}},
  };
  for (const Case& c : cases) {
    PointF p1{9, 9};
    PointF p2{9, 9};
    EXPECT_EQ(CircleCircleIntersect(c.c1, c.c2, p1, p2), c.rc);
    ExpectPoint(p1, c.p1.x, c.p1.y, 1e-3);
    ExpectPoint(p2, c.p2.x, c.p2.y, 1e-3);
  }
}

TEST_F(Primitives, TangentCirclesWhoseRoundingGoesNegativeStillTouch) {
  // Centres and radii that are not exact in binary: r1² - h² comes out a
  // hair below zero at tangency, which must not give NaN points.
  const float r1 = 0.7f;
  const float r2 = 0.3f;
  for (int i = 0; i < 50; ++i) {
    const double ang = i * 0.37;
    const PointF c1{float(0.1 * i), float(-0.3 * i)};
    const float dist = r1 + r2;
    const ArcRec a{c1.x, c1.y, r1, 0, 360};
    const ArcRec b{float(c1.x + dist * std::cos(ang)), float(c1.y + dist * std::sin(ang)), r2, 0,
                   360};
    PointF p1;
    PointF p2;
    const int16_t rc = CircleCircleIntersect(a, b, p1, p2);
    if (rc == -1) continue;  // rounding may also put them a hair apart
    EXPECT_FALSE(std::isnan(p1.x) || std::isnan(p1.y) || std::isnan(p2.x) || std::isnan(p2.y)) << i;
    EXPECT_NEAR(std::hypot(p1.x - c1.x, p1.y - c1.y), r1, 1e-3);
  }
}

TEST_F(Primitives, ArcRecords) {
  ArcRec a{1, 1, 1, 1, 1};
  EXPECT_EQ(CircleRecMake({1, 2}, 0, a), -1);
  EXPECT_EQ(a.cx, 0.0f);
  EXPECT_EQ(CircleRecMake({1, 2}, 3, a), 0);
  EXPECT_EQ(a.end, 360.0f);
  EXPECT_EQ(ArcRecMake({0, 0}, {0.00005f, 0}, 0, 90, a), -1);
  EXPECT_EQ(ArcRecMake({0, 0}, {0, 2}, 0, 90, a), 0);
  EXPECT_NEAR(a.radius, 2, 1e-6);
}

TEST_F(Primitives, ArcRecThrough3Cases) {
  ArcRec a;
  ASSERT_EQ(ArcRecThrough3({1, 0}, {0, 1}, {-1, 0}, a), 0);
  ExpectPoint(PointF{a.cx, a.cy}, 0, 0);
  EXPECT_NEAR(a.radius, 1, 1e-5);
  EXPECT_NEAR(a.start, 0, 1e-3);
  EXPECT_NEAR(a.end, 180, 1e-3);
  // Clockwise order: the angles are exchanged so the middle point is on the arc.
  ASSERT_EQ(ArcRecThrough3({-1, 0}, {0, 1}, {1, 0}, a), 0);
  EXPECT_NEAR(a.start, 0, 1e-3);
  EXPECT_NEAR(a.end, 180, 1e-3);
  a = ArcRec{1, 2, 3, 4, 5};
  EXPECT_EQ(ArcRecThrough3({0, 0}, {1, 1}, {2, 2}, a), -1);
  EXPECT_EQ(a.radius, 0.0f);
  EXPECT_EQ(a.cx, 0.0f);
  EXPECT_EQ(ArcRecThrough3({0, 0}, {0, 0}, {2, 2}, a), -1);
}

TEST_F(Primitives, ArcMeasures) {
  struct LenCase {
    float start, end;
    double length;
  };
  const LenCase lens[] = {{0, 0, 2 * kPiD}, {0, 360, 2 * kPiD}, {270, 90, kPiD}, {0, 90, kPiD / 2}};
  for (const LenCase& c : lens)
    EXPECT_NEAR(ArcRecLength({0, 0, 1, c.start, c.end}), c.length, 1e-5);

  ExpectPoint(ArcRecMidPoint({0, 0, 1, 0, 90}), std::sqrt(0.5), std::sqrt(0.5));
  ExpectPoint(ArcRecMidPoint({0, 0, 1, 0, 0}), -1, 0);    // full circle: start + 180
  ExpectPoint(ArcRecMidPoint({0, 0, 1, 270, 90}), 1, 0);  // passes through 0
  ExpectPoint(ArcRecMidPoint({0, 0, 1, 360, 0}), -1, 0);

  const ArcRec quarter{0, 0, 1, 0, 90};
  ExpectPoint(ArcRecPointAt(quarter, {2, 0}, float(kPiD / 4)), std::sqrt(0.5), std::sqrt(0.5));
  ExpectPoint(ArcRecPointAt(quarter, {0, 2}, float(kPiD / 2)), 1, 0);  // from the end
}

TEST_F(Primitives, SweepAndSideTests) {
  EXPECT_EQ(AngleInSweep(350, 300, 30), 0);
  EXPECT_EQ(AngleInSweep(100, 300, 30), -1);
  EXPECT_EQ(AngleInSweep(100, 20, 20), 0);  // full circle
  EXPECT_EQ(AngleInSweep(30.001f, 300, 30), 0);

  const ArcRec quarter{0, 0, 1, 0, 90};
  EXPECT_EQ(ArcRecPointTest(quarter, {0, 1}), 0);
  EXPECT_EQ(ArcRecPointTest(quarter, {-1, 0}), 1);
  EXPECT_EQ(ArcRecPointTest(quarter, {0.5f, 0.5f}), -1);

  EXPECT_EQ(CirclePointSide(quarter, {0.5f, 0}), 1);
  EXPECT_EQ(CirclePointSide(quarter, {2, 0}), -1);
  EXPECT_EQ(CirclePointSide(quarter, {1, 0}), 0);
}

TEST_F(Primitives, GeomRecEndsOfLineArcAndOther) {
  PointF g[3];
  LineRec l;
  LineRecMake({1, 1}, {4, 5}, l);
  LineRecToGeom(l, g);
  PointF s;
  PointF e;
  GeomRecEnds(kGeomLine, g, s, e);
  ExpectPoint(s, 1, 1);
  ExpectPoint(e, 4, 5);
  ArcRecToGeom(ArcRec{0, 0, 2, 90, 180}, g);
  GeomRecEnds(kGeomArc, g, s, e);
  ExpectPoint(s, 0, 2);
  ExpectPoint(e, -2, 0);
  GeomRecEnds(kGeomCurve, g, s, e);
  ExpectPoint(s, 0, 0);
  ExpectPoint(e, 0, 0);
}

TEST_F(Primitives, PolylineNearestSegmentCases) {
  const PointF corner[] = {{0, 0}, {10, 0}, {10, 10}};
  struct Case {
    PointF p;
    PointF s, e;
    int16_t side;
  };
  const Case cases[] = {
      // Beyond the convex corner no foot lies on a segment: the segment whose
      // line is farther (the preceding one, 5 against 1) is chosen.
      {{11, -5}, {0, 0}, {10, 0}, -1},  {{5, 1}, {0, 0}, {10, 0}, 1},
      {{9, 6}, {10, 0}, {10, 10}, 1},   {{-3, -1}, {0, 0}, {10, 0}, -1},  // before the first vertex
      {{10, 13}, {10, 0}, {10, 10}, 0},  // beyond the last, on its line
  };
  for (const Case& c : cases) {
    const int16_t side = PolylineNearestSegment(corner, 3, c.p);
    EXPECT_EQ(side, c.side) << c.p.x << "," << c.p.y;
    ExpectPoint(NearestSegmentEnds()[0], c.s.x, c.s.y);
    ExpectPoint(NearestSegmentEnds()[1], c.e.x, c.e.y);
  }
  const PointF two[] = {{0, 0}, {0, 4}};
  EXPECT_EQ(PolylineNearestSegment(two, 2, {1, 1}), -1);
  ExpectPoint(NearestSegmentEnds()[1], 0, 4);
}

TEST_F(Primitives, PolylineNearestSegmentOfTooShortListAnswersNone) {
  // One point has no segment: nothing past it may be read.
  PointF* one = new PointF[1]{{3, 3}};
  EXPECT_EQ(PolylineNearestSegment(one, 1, {1, 1}), 0);
  ExpectPoint(NearestSegmentEnds()[0], 0, 0);
  ExpectPoint(NearestSegmentEnds()[1], 0, 0);
  EXPECT_EQ(PolylineNearestSegment(one, 0, {1, 1}), 0);
  EXPECT_EQ(PolylineNearestSegment(nullptr, 5, {1, 1}), 0);
  delete[] one;
}

TEST_F(Primitives, BoxRelationCases) {
  struct Case {
    BoundBox a, b;
    int16_t rc;
  };
  const Case cases[] = {
      {{1, 1, 2, 2}, {0, 0, 3, 3}, 0},    {{0, 0, 3, 3}, {1, 1, 2, 2}, 1},
      {{0, 0, 1, 1}, {1, 0, 2, 1}, 1},  // sharing an edge is not apart
      {{0, 0, 1, 1}, {1.5f, 0, 2, 1}, 2}, {{0, 0, 1, 1}, {0, 1.01f, 1, 2}, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(BoxRelation(c.a, c.b), c.rc);
}

TEST_F(Primitives, MoveRotateByType) {
  // Line: turned about (0, 0) by 90 and moved to (5, 5).
  PointF g[5];
  LineRec l;
  LineRecMake({1, 0}, {3, 0}, l);
  LineRecToGeom(l, g);
  PointF out[5];
  GeomPointsMoveRotate(kGeomLine, g, 0, {0, 0}, 90, {5, 5}, out);
  const LineRec moved = LineRecFromGeom(out);
  ExpectPoint(PointF{moved.x, moved.y}, 5, 6);
  ExpectPoint(PointF{moved.ux, moved.uy}, 0, 1);
  EXPECT_NEAR(LineRecFromGeom(g).x, 1, 0);  // source unchanged

  ArcRecToGeom(ArcRec{1, 0, 2, 10, 20}, g);
  GeomPointsMoveRotate(kGeomArc, g, 0, {0, 0}, 90, {0, 0}, g);  // in place
  const ArcRec a = ArcRecFromGeom(g);
  ExpectPoint(PointF{a.cx, a.cy}, 0, 1);
  EXPECT_EQ(a.radius, 2.0f);
  EXPECT_NEAR(a.start, 100, 1e-4);
  EXPECT_NEAR(a.end, 110, 1e-4);

  PointF curve[3] = {{1, 0}, {2, 0}, {0.5f, 1.5f}};
  GeomPointsMoveRotate(kGeomCurve, curve, 2, {0, 0}, 180, {1, 1}, out);
  ExpectPoint(out[0], 0, 1);
  ExpectPoint(out[1], -1, 1);
  ExpectPoint(out[2], 0.5, 1.5);  // trim pair copied as it is

  PointF text[5] = {{1, 1}, {2, 3}, {4, 5}, {6, 30}, {7, 0}};
  GeomPointsMoveRotate(kGeomText, text, 0, {1, 1}, 15, {2, 2}, out);
  ExpectPoint(out[0], 2, 2);
  ExpectPoint(out[1], 2, 3);
  EXPECT_NEAR(out[3].y, 45, 1e-4);
  EXPECT_EQ(out[4].x, 7.0f);

  out[0] = PointF{42, 42};
  GeomPointsMoveRotate(kGeomPoint, text, 1, {0, 0}, 90, {0, 0}, out);
  ExpectPoint(out[0], 42, 42);  // points are not a type this moves
}

TEST_F(Primitives, GeomRecIntersectByType) {
  PointF line[3];
  LineRec l;
  LineRecMake({-5, 0}, {5, 0}, l);
  LineRecToGeom(l, line);
  PointF arc[3];
  ArcRecToGeom(ArcRec{0, 0, 1, 0, 90}, arc);  // intersected as the full circle
  PointF out;
  const PointF first{9999, 9999};

  ASSERT_EQ(GeomRecIntersect(kGeomLine, line, 0, kGeomArc, arc, 0, first, out), 1);
  ExpectPoint(out, 1, 0);
  ASSERT_EQ(GeomRecIntersect(kGeomLine, line, 0, kGeomArc, arc, 0, {-2, 0}, out), 1);
  ExpectPoint(out, -1, 0);
  // Arc with line gives the same point as line with arc.
  PointF back;
  ASSERT_EQ(GeomRecIntersect(kGeomArc, arc, 0, kGeomLine, line, 0, {-2, 0}, back), 1);
  ExpectPoint(back, out.x, out.y);

  PointF arc2[3];
  ArcRecToGeom(ArcRec{8, 0, 5, 0, 0}, arc2);
  ArcRecToGeom(ArcRec{0, 0, 5, 0, 0}, arc);
  ASSERT_EQ(GeomRecIntersect(kGeomArc, arc, 0, kGeomArc, arc2, 0, {4, -10}, out), 1);
  ExpectPoint(out, 4, -3, 1e-3);

  PointF far[3];
  LineRecMake({0, 1}, {1, 1}, l);
  LineRecToGeom(l, far);
  EXPECT_EQ(GeomRecIntersect(kGeomLine, line, 0, kGeomLine, far, 0, first, out), 0);

  const PointF curve[4] = {{-1, -1}, {0, 1}, {1, -1}, {0, 0}};
  ASSERT_EQ(GeomRecIntersect(kGeomLine, line, 0, kGeomCurve, curve, 3, {1, 0}, out), 1);
  EXPECT_GT(out.x, 0.0f);
  EXPECT_NEAR(out.y, 0, 1e-4);

  const PointF pt{3, 4};
  ASSERT_EQ(GeomRecIntersect(kGeomLine, line, 0, kGeomPoint, &pt, 1, first, out), 1);
  ExpectPoint(out, 3, 4);
  EXPECT_EQ(GeomRecIntersect(kGeomLine, line, 0, kGeomText, &pt, 1, first, out), 0);
  const PointF list[2] = {{7, 8}, {9, 9}};
  ASSERT_EQ(GeomRecIntersect(kGeomPointList, list, 2, kGeomLine, line, 0, first, out), 1);
  ExpectPoint(out, 7, 8);
}

TEST_F(Primitives, EndPointTableLifecycle) {
  EXPECT_EQ(EndPointTablePoints(), nullptr);
  EXPECT_EQ(EndPointTableAlloc(), 1);
  ASSERT_NE(EndPointTableFillCount(), nullptr);
  EXPECT_EQ(*EndPointTableFillCount(), 0);
  EXPECT_EQ(EndPointTableHits()[kEndPointTableCapacity - 1], 0);
  // The last entry of the full table is writable and the count can reach it.
  EndPointTablePoints()[kEndPointTableCapacity - 1] = PointF{1, 2};
  *EndPointTableFillCount() = kEndPointTableCapacity;
  EXPECT_EQ(*EndPointTableFillCount(), 65400);
  EXPECT_EQ(EndPointTableFree(), 1);
  EXPECT_EQ(EndPointTableHits(), nullptr);
}

}  // namespace
}  // namespace geometry
