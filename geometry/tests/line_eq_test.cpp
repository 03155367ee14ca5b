// Line equations, polygon area, box and array helpers, the two-span curve,
// the box map and the element transform.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "test_points.h"

namespace geometry {
namespace {

constexpr double kPiD = 3.141592653589793;

// The equation is a*x + b*y + c = 0 with (a, b) as the unit normal on the left of the direction
// from the first point to the second. That is why inserting a point gives its distance directly,
// positive on the left.
TEST(LineEq, FromPointsAndSignedDistance) {
  LineEq e{7, 7, 7};
  ASSERT_EQ(LineEqFromPoints({0, 0}, {10, 0}, e), 0);
  EXPECT_NEAR(e.a, 0, 1e-7);
  EXPECT_NEAR(e.b, 1, 1e-7);
  EXPECT_NEAR(e.c, 0, 1e-7);
  EXPECT_NEAR(LineEqSignedDistance({5, 2}, e), 2, 1e-6);    // left
  EXPECT_NEAR(LineEqSignedDistance({5, -2}, e), -2, 1e-6);  // right
  ExpectPoint(LineEqFoot({5, 2}, e), 5, 0);
  // Travel follows the direction of the two defining points, here +x, and starts from the given
  // point even though (1, 1) is not on the line.
  ExpectPoint(LineEqPointAlong({1, 1}, e, 3), 4, 1);

  // Points 0.00005 apart give no usable direction. The call returns -1, and the seeded 7 shows
  // that the output is not written.
  LineEq untouched{7, 7, 7};
  EXPECT_EQ(LineEqFromPoints({1, 1}, {1.00005f, 1}, untouched), -1);
  EXPECT_EQ(untouched.a, 7.0f);

  const LineEq par = LineEqParallelThrough({0, 3}, e);
  EXPECT_NEAR(LineEqSignedDistance({8, 3}, par), 0, 1e-6);
}

TEST(LineEq, IntersectAndNearlyParallel) {
  LineEq e1;
  LineEq e2;
  LineEqFromPoints({0, 0}, {10, 0}, e1);
  LineEqFromPoints({2, -1}, {2, 1}, e2);
  PointF p{9, 9};
  // Here 1 means a crossing was found and 0 means none, unlike LineEqFromPoints, where 0 is
  // success. With 0 the point keeps its old value, which the 9, 9 seed checks.
  EXPECT_EQ(LineEqIntersect(e1, e2, p), 1);
  ExpectPoint(p, 2, 0);
  // Normals 0.05 degree apart: |D| about 0.00087 is below 0.001.
  const double a = 0.05 * kPiD / 180.0;
  LineEqFromPoints({0, 0}, {float(std::cos(a)), float(std::sin(a))}, e2);
  p = PointF{9, 9};
  EXPECT_EQ(LineEqIntersect(e1, e2, p), 0);
  ExpectPoint(p, 9, 9);
}

TEST(LineEq, PointAngleCases) {
  struct Case {
    PointF a, b, p;
    double angle;
  };
  // The angle is measured at A from AB counter-clockwise to AP and stays in 0..2π. For the first
  // case AB points at 45 degrees and AP at 135, giving 90; a point on the right gives 3π/2 rather
  // than -π/2.
  const Case cases[] = {
      {{0, 0}, {1, 1}, {-1, 1}, kPiD / 2},      // on the perpendicular through A, left
      {{0, 0}, {1, 1}, {1, -1}, 3 * kPiD / 2},  // right
      {{0, 0}, {1, 1}, {2, 2}, 0},
      {{0, 0}, {1, 1}, {-1, -1}, kPiD},
      {{0, 0}, {5, 0}, {0, 3}, kPiD / 2},  // horizontal: the plain direction angle
  };
  for (const Case& c : cases) {
    float ang = -1.0f;
    EXPECT_EQ(LineEqPointAngle(c.a, c.b, c.p, ang), 0);
    EXPECT_NEAR(ang, c.angle, 1e-5) << c.p.x << "," << c.p.y;
  }
}

TEST(LineEq, PointAngleRadCases) {
  EXPECT_NEAR(PointAngleRad({0, 0}, {1, 0}), 0, 1e-7);
  EXPECT_NEAR(PointAngleRad({0, 0}, {1, -1}), 7 * kPiD / 4, 1e-6);
  // Straight down is compared exactly, because the result must be the constant itself and not a
  // rounded arctangent.
  EXPECT_EQ(PointAngleRad({0, 0}, {0, -2}), kThreeHalfPiF);
  EXPECT_EQ(PointAngleRad({1, 1}, {1, 1}), kHalfPiF);  // equal points: π/2, no failure
}

TEST(LineEq, PolygonAreaOpenAndClosed) {
  struct Case {
    std::vector<PointF> pts;
    float area;
    int16_t orientation;
  };
  // The caller must repeat the first point to get an area: the open square yields 0 but still
  // reports orientation 1. With two points both outputs are overwritten with 0, replacing the
  // seeds -1 and 9.
  const Case cases[] = {
      {{{0, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1, 1},   // closed, counter-clockwise
      {{{0, 1}, {0, 0}, {1, 0}, {1, 1}}, 0, 1},           // no repeated first point
      {{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}, 1, -1},  // clockwise
      {{{0, 0}, {4, 0}}, 0, 0},                           // two points: nothing
  };
  for (const Case& c : cases) {
    float area = -1;
    int16_t orient = 9;
    PolygonArea(c.pts.data(), int(c.pts.size()), area, orient);
    EXPECT_NEAR(area, c.area, 1e-6);
    EXPECT_EQ(orient, c.orientation);
  }
}

TEST(LineEq, SegmentDivisionAndBoxTest) {
  // Division points are numbered from 1, so number i lies at (i - 1) / n of the segment. Fractions
  // are allowed: 2.5 of 4 gives 1.5 / 4 = 3/8, which is 3 on a length of 8. Number 1 is the start
  // and n + 1 the end.
  ExpectPoint(SegmentDivisionPoint(2.5f, 4, {0, 0}, {8, 0}), 3, 0);  // 3/8
  ExpectPoint(SegmentDivisionPoint(1, 4, {0, 0}, {8, 0}), 0, 0);
  ExpectPoint(SegmentDivisionPoint(5, 4, {0, 0}, {8, 0}), 8, 0);
  // With 0 divisions the first argument acts as a distance from the start, here 3 units up.
  ExpectPoint(SegmentDivisionPoint(3, 0, {0, 0}, {0, 8}), 0, 3);
  // A segment only 0.0005 long returns its start point, whatever division is asked for.
  ExpectPoint(SegmentDivisionPoint(3, 4, {1, 1}, {1.0005f, 1}), 1, 1);

  struct Case {
    PointF p;
    int16_t rc;
  };
  // The results are 1 inside, 2 on the border and 0 outside. The border has a tolerance: 0.0015
  // beyond the edge still counts as on it, 0.003 does not. The corners may come in either order,
  // as the calls here pass the larger one first and the thin box the smaller.
  const Case cases[] = {
      {{5, 5}, 1}, {{10, 5}, 2}, {{10.0015f, 5}, 2}, {{10.003f, 5}, 0}, {{5, -0.003f}, 0}};
  for (const Case& c : cases) EXPECT_EQ(PointInBoxTest(c.p, {10, 10}, {0, 0}), c.rc) << c.p.x;
  EXPECT_EQ(PointInBoxTest({5, 0.001f}, {0, 0}, {10, 0.003f}), 2);  // thin box has no inside
}

TEST(LineEq, SortAndRadius) {
  float v[] = {3, -1, 2, 2, 0};
  FloatArraySort(v, 5);
  const float sorted[] = {-1, 0, 2, 2, 3};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(v[i], sorted[i]);
  EXPECT_EQ(CircleRadiusAdd({1, 2, 3, 0, 0}, 0.5f).radius, 3.5f);
}

TEST(LineEq, CurveTwoSegmentPoints) {
  PointF out[8];
  // The seed shows that the eighth slot is reset to 0, 0, so the output array needs room for eight
  // points although the curve itself uses seven.
  out[7] = PointF{5, 5};
  // Inner points sit at the thirds of each segment and are pushed towards that segment's reference
  // by the given offsets. On the first segment, (2, 0) and (4, 0) move up by 1 and 2; on the
  // second, (6, 2) and (6, 4) move left by 1.
  CurveTwoSegmentPointsMake({0, 0}, {6, 0}, {6, 6}, 1, 2, 1, 1, {3, 5}, {3, 3}, out);
  ExpectPoint(out[0], 0, 0);
  ExpectPoint(out[1], 2, 1);  // towards the reference above
  ExpectPoint(out[2], 4, 2);
  ExpectPoint(out[3], 6, 0);
  ExpectPoint(out[4], 5, 2);  // towards the reference on the left
  ExpectPoint(out[5], 5, 4);
  ExpectPoint(out[6], 6, 6);
  ExpectPoint(out[7], 0, 0);
  // A reference on the segment's line keeps the points on that line.
  CurveTwoSegmentPointsMake({0, 0}, {6, 0}, {12, 0}, 1, 1, 1, 1, {20, 0}, {3, 0}, out);
  // The third of the segment is at x = 2, and the offset of 1 acts along the line towards the
  // reference, giving 3.
  ExpectPoint(out[1], 3, 0);
}

TEST(LineEq, PointListBoxMapThinTarget) {
  const PointF src[] = {{0, 0}, {5, 5}, {10, 10}};
  PointF dst[3];
  // A target only 0.005 high is too thin to scale to, so y keeps its source size while x is still
  // scaled by 20 / 10.
  PointListBoxMap({0, 0}, {10, 10}, {0, 0}, {20, 0.005f}, src, dst, 3);
  ExpectPoint(dst[1], 10, 5);  // x doubles, y is only shifted (by 0)
  // Both axes scale by 5 / 10 here, so (10, 10) becomes (1 + 5, 2 + 5).
  PointListBoxMap({0, 0}, {10, 10}, {1, 2}, {6, 7}, src, dst, 3);
  ExpectPoint(dst[2], 6, 7);
}

// ---- ElementPointsTransform -------------------------------------------------

TEST(ElementTransform, PointCountsByType) {
  struct Case {
    int16_t type;
    int count;
    int points;
  };
  // Some types have a fixed number of points and ignore the count; types 7, 8 and 41 follow it.
  // Types 3 and 32 count as one point even though the tests below pass three and five array
  // entries, because the other entries hold radius, angles and sizes rather than positions.
  const Case cases[] = {{2, 9, 2}, {12, 9, 2}, {20, 9, 3}, {22, 9, 4}, {33, 9, 5}, {7, 9, 9},
                        {8, 4, 4}, {41, 6, 6}, {1, 9, 1},  {3, 9, 1},  {32, 9, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(ElementTransformPointCount(c.type, c.count), c.points) << c.type;
}

TEST(ElementTransform, MoveKinds) {
  struct Case {
    int16_t kind;
    PointF o1, o2, o3, o4;
    PointF moved;  // where (1, 1) ends
  };
  // The kind decides how O1 to O4 are read. Kind 1 moves by O2 - O1, kind 2 by (O1.x, O2.x). Kind
  // 3 moves square to O1O2 by O4.x towards the side of O3. Kinds 4 to 7 move up, down, left and
  // right by O1.x. Kind 9 snaps the direction O1O2 to its longer axis and moves by O3.x, so (1,
  // -5) with 2 means straight down by 2.
  const Case cases[] = {
      {1, {0, 0}, {2, 3}, {}, {}, {3, 4}},
      {2, {2, 0}, {-1, 0}, {}, {}, {3, 0}},
      {3, {0, 0}, {10, 0}, {5, 5}, {2, 0}, {1, 3}},    // along the left normal
      {3, {0, 0}, {10, 0}, {5, -5}, {2, 0}, {1, -1}},  // negated on the right
      {4, {2, 0}, {}, {}, {}, {1, 3}},
      {5, {2, 0}, {}, {}, {}, {1, -1}},
      {6, {2, 0}, {}, {}, {}, {-1, 1}},
      {7, {2, 0}, {}, {}, {}, {3, 1}},
      {9, {0, 0}, {1, -5}, {2, 0}, {}, {1, -1}},  // dominant axis y, downwards
      {9, {0, 0}, {-5, 1}, {2, 0}, {}, {-1, 1}},  // dominant axis x, left
  };
  for (const Case& c : cases) {
    PointF p[1] = {{1, 1}};
    EXPECT_EQ(ElementPointsTransform(kTransformMove, c.kind, c.o1, c.o2, c.o3, c.o4, 1, p, 1), 0);
    ExpectPoint(p[0], c.moved.x, c.moved.y);
  }
  PointF p[1] = {{1, 1}};
  // O1 and O2 nearly coincide, so there is no line to move square to: the result is -1 and the
  // point stays.
  EXPECT_EQ(ElementPointsTransform(kTransformMove, 3, {0, 0}, {0.00005f, 0}, {}, {}, 1, p, 1), -1);
  ExpectPoint(p[0], 1, 1);
}

TEST(ElementTransform, TurnKindsAndArcAngles) {
  struct Case {
    int16_t kind;
    PointF o1, o2, o3, o4;
    PointF turned;  // where (2, 0) ends
  };
  // Every kind turns about O1. Kind 1 takes degrees from O2.x; kind 2 takes them from O4.x, with
  // the sign set by the side of O1O2 on which O3 lies. Kind 3 turns from O2 to O3. Kind 4 takes a
  // chord: 2 * asin(2 / (2 * 2)) is 60 degrees, while a chord of 5 exceeds the diameter 4 and
  // returns 0 with the point unchanged.
  const Case cases[] = {
      {1, {0, 0}, {90, 0}, {}, {}, {0, 2}},
      {2, {0, 0}, {1, 0}, {0, 1}, {90, 0}, {0, 2}},
      {2, {0, 0}, {1, 0}, {0, -1}, {90, 0}, {0, -2}},
      {3, {0, 0}, {1, 0}, {-1, 0}, {}, {-2, 0}},
      // Chord 2 at radius 2 is 60 degrees.
      {4, {0, 0}, {2, 0}, {0, 1}, {2, 0}, {1, float(std::sqrt(3.0))}},
      {4, {0, 0}, {2, 0}, {0, 1}, {5, 0}, {2, 0}},  // chord too long: nothing changes
  };
  for (const Case& c : cases) {
    PointF p[1] = {{2, 0}};
    EXPECT_EQ(ElementPointsTransform(kTransformTurn, c.kind, c.o1, c.o2, c.o3, c.o4, 1, p, 1), 0);
    SCOPED_TRACE(c.kind);
    ExpectPoint(p[0], c.turned.x, c.turned.y);
  }
  // A full circle (0, 360) turned by 30 ends as (0, 0), and so does an arc
  // whose angles differ by less than 0.005.
  PointF circle[3];
  ArcRecToGeom(ArcRec{1, 0, 1, 0, 360}, circle);
  ASSERT_EQ(ElementPointsTransform(kTransformTurn, 1, {0, 0}, {30, 0}, {}, {}, 3, circle, 1), 0);
  EXPECT_EQ(ArcRecFromGeom(circle).start, 0.0f);
  EXPECT_EQ(ArcRecFromGeom(circle).end, 0.0f);
  ArcRecToGeom(ArcRec{1, 0, 1, 10, 10.003f}, circle);
  // A plain move also collapses the angles 10 and 10.003 to 0 and 0, so this rule is not tied to
  // turning.
  ASSERT_EQ(ElementPointsTransform(kTransformMove, 1, {0, 0}, {1, 1}, {}, {}, 3, circle, 1), 0);
  EXPECT_EQ(ArcRecFromGeom(circle).start, 0.0f);
  EXPECT_EQ(ArcRecFromGeom(circle).end, 0.0f);
  // A quarter arc turned by 300 wraps its end angle into 0..360.
  ArcRecToGeom(ArcRec{0, 0, 1, 0, 90}, circle);
  // The start becomes 300 and the end 390 - 360 = 30. An end below the start is valid and means
  // the arc runs through 0.
  ElementPointsTransform(kTransformTurn, 1, {0, 0}, {300, 0}, {}, {}, 3, circle, 1);
  EXPECT_NEAR(ArcRecFromGeom(circle).start, 300, 1e-3);
  EXPECT_NEAR(ArcRecFromGeom(circle).end, 30, 1e-3);
}

TEST(ElementTransform, TurnMoveMapsSegmentOntoSegment) {
  PointF line[2] = {{1, 0}, {2, 0}};
  // Kind 2 carries O1O2 onto O3O4: a turn by 90 degrees, with O1 landing on O3.
  ASSERT_EQ(
      ElementPointsTransform(kTransformTurnMove, 2, {1, 0}, {2, 0}, {5, 5}, {5, 6}, 2, line, 2), 0);
  ExpectPoint(line[0], 5, 5);
  ExpectPoint(line[1], 5, 6);
  PointF p[1] = {{1, 0}};
  // The turn about O1 comes first and the move by O2 - O1 second: (1, 0) turns to (0, 1) and moves
  // to (1, 2). The reverse order would end at (-1, 2).
  ASSERT_EQ(ElementPointsTransform(kTransformTurnMove, 1, {0, 0}, {1, 1}, {90, 0}, {}, 1, p, 1), 0);
  ExpectPoint(p[0], 1, 2);
}

TEST(ElementTransform, MirrorPointsArcsAndTexts) {
  PointF p[1] = {{3, 1}};
  // Kind 1 mirrors across the horizontal through O1, kind 2 across the vertical and kind 3 across
  // the line O1O2. The second call continues from the first result, so the diagonal swaps (3, -1)
  // into (-1, 3). Equal points define no line and give -1.
  ASSERT_EQ(ElementPointsTransform(kTransformMirror, 1, {0, 0}, {}, {}, {}, 1, p, 1), 0);
  ExpectPoint(p[0], 3, -1);
  ASSERT_EQ(ElementPointsTransform(kTransformMirror, 3, {0, 0}, {1, 1}, {}, {}, 1, p, 1), 0);
  ExpectPoint(p[0], -1, 3);
  EXPECT_EQ(ElementPointsTransform(kTransformMirror, 3, {0, 0}, {0, 0}, {}, {}, 1, p, 1), -1);

  // An arc keeps running counter-clockwise: 0..90 across the y axis is 90..180.
  PointF arc[3];
  ArcRecToGeom(ArcRec{1, 0, 1, 0, 90}, arc);
  // Mirroring reverses the sense of the arc, so start and end trade places: 0 becomes 180 and 90
  // stays 90, stored as 90..180.
  ASSERT_EQ(ElementPointsTransform(kTransformMirror, 2, {0, 0}, {}, {}, {}, 3, arc, 1), 0);
  const ArcRec a = ArcRecFromGeom(arc);
  ExpectPoint(PointF{a.cx, a.cy}, -1, 0);
  EXPECT_NEAR(a.start, 90, 1e-4);
  EXPECT_NEAR(a.end, 180, 1e-4);

  // Texts stay readable.
  struct TextCase {
    int16_t kind;
    float angle;
    float mirrored;
  };
  // The angle is in text[3].y. An upright result is not reduced further: 0 mirrors to 180, is
  // turned by 180 and is reported as 360, not 0.
  const TextCase texts[] = {
      {2, 0, 360},   // across a vertical line: 180, turned upright
      {1, 30, 330},  // across a horizontal line
      {2, 30, 330},  // 150 is upside down: turned by 180 to 330
  };
  for (const TextCase& c : texts) {
    PointF text[5] = {{1, 1}, {1, 1}, {1, 1}, {0, c.angle}, {0, 0}};
    ASSERT_EQ(ElementPointsTransform(kTransformMirror, c.kind, {0, 0}, {}, {}, {}, 32, text, 1), 0);
    EXPECT_NEAR(text[3].y, c.mirrored, 1e-3) << c.angle;
  }
}

TEST(ElementTransform, ScaleRadiusTrimAndTextSizes) {
  // The array is one entry longer than the count of 2, because the trim pair follows the last
  // curve point. Being lengths along the curve, 0.5 and 1.5 must double with it.
  PointF curve[3] = {{1, 1}, {2, 1}, {0.5f, 1.5f}};
  ASSERT_EQ(ElementPointsTransform(kTransformScale, 1, {0, 0}, {2, 0}, {}, {}, 7, curve, 2), 0);
  ExpectPoint(curve[1], 4, 2);
  ExpectPoint(curve[2], 1, 3);  // trim pair scaled with the curve

  PointF arc[3];
  ArcRecToGeom(ArcRec{1, 0, 1, 5, 50}, arc);
  // The factor is the length of O3O4 over that of O1O2, 3 / 1. It applies to the radius as well as
  // to the centre.
  ElementPointsTransform(kTransformScale, 3, {0, 0}, {1, 0}, {0, 0}, {3, 0}, 3, arc, 1);
  EXPECT_NEAR(ArcRecFromGeom(arc).radius, 3, 1e-5);
  EXPECT_NEAR(ArcRecFromGeom(arc).cx, 3, 1e-5);

  PointF text[5] = {{1, 1}, {2, 3}, {4, 5}, {0, 10}, {0, 0}};
  ElementPointsTransform(kTransformScale, 1, {1, 1}, {0.5f, 0}, {}, {}, 32, text, 1);
  // The sizes are multiplied by the factor alone, without regard to the centre (1, 1): 2, 3
  // becomes 1, 1.5. Treated as a position, it would become 1.5, 2.
  ExpectPoint(text[1], 1, 1.5);
  ExpectPoint(text[2], 2, 2.5);
  EXPECT_EQ(text[3].y, 10.0f);

  // A factor below 0.0001 changes nothing.
  PointF p[1] = {{3, 3}};
  EXPECT_EQ(ElementPointsTransform(kTransformScale, 1, {0, 0}, {0.00005f, 0}, {}, {}, 1, p, 1), 0);
  ExpectPoint(p[0], 3, 3);

  // Kind 2 maps O1O2 onto O3O4: scale, turn and move.
  PointF seg[2] = {{0, 0}, {1, 0}};
  // The length grows from 1 to 2 and the direction turns by 90 degrees, so (1, 0) ends at (2, 4).
  ASSERT_EQ(ElementPointsTransform(kTransformScale, 2, {0, 0}, {1, 0}, {2, 2}, {2, 4}, 2, seg, 2),
            0);
  ExpectPoint(seg[0], 2, 2);
  ExpectPoint(seg[1], 2, 4);
}

TEST(ElementTransform, StretchKeepsArcRadius) {
  PointF pts[2] = {{1, 1}, {2, 3}};
  // Kind 1 takes the x factor from O2.x and the y factor from O3.x, so (2, 3) becomes (4, 9). The
  // first point becomes (2, 3) and is the input of the next call.
  ASSERT_EQ(ElementPointsTransform(kTransformStretch, 1, {0, 0}, {2, 0}, {3, 0}, {}, 8, pts, 2), 0);
  ExpectPoint(pts[1], 4, 9);
  ASSERT_EQ(
      ElementPointsTransform(kTransformStretch, 2, {0, 0}, {1, 1}, {10, 10}, {12, 11}, 8, pts, 2),
      0);
  ExpectPoint(pts[0], 14, 13);  // (2, 3) stretched by (2, 1), moved by (10, 10)
  PointF arc[3];
  ArcRecToGeom(ArcRec{1, 1, 2, 10, 20}, arc);
  // Unequal factors would turn a circle into an ellipse, which an arc record with one radius
  // cannot hold. Only the centre is stretched, from (1, 1) to (3, 5).
  ASSERT_EQ(ElementPointsTransform(kTransformStretch, 1, {0, 0}, {3, 0}, {5, 0}, {}, 3, arc, 1), 0);
  const ArcRec a = ArcRecFromGeom(arc);
  ExpectPoint(PointF{a.cx, a.cy}, 3, 5);
  EXPECT_EQ(a.radius, 2.0f);
  EXPECT_EQ(a.start, 10.0f);
}

}  // namespace
}  // namespace geometry
