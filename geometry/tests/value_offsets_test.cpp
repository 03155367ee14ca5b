// Offsets, orientation and small constructions on values.
#include <cmath>
#include <vector>

#include "geometry/tests/value_geom_fixture.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_offsets.h"

namespace geometry::testing {
namespace {

using store::ValueHandle;

// Builds small values with known coordinates, runs a construction on them and compares the
// resulting ends, radii or points with numbers worked out by hand. The mode of ValueOffset chooses
// the side throughout: 1 and -1 go left of the running direction, 2 and -2 go right, and 0 takes
// the side on which the given point lies. Where a kind or count is asserted, that comes before the
// result is read, so a wrong value ends the test instead of being misread. Input that a
// construction cannot use is expected to give an empty value.
class ValueOffsets : public ValueGeomTest {};

TEST_F(ValueOffsets, LinesBySideAndMode) {
  const ValueHandle line = Line(0, 0, 10, 0);
  // The second distance is 0, yet modes -1 and -2 still expect both ends moved by 2: a line takes
  // its offset from the first entry alone.
  const float d[2] = {2, 0};
  struct Case {
    int16_t mode;
    float sx, sy, y;
  } cases[] = {{1, 0, 0, 2},   {-1, 0, 0, 2},  {2, 0, 0, -2},
               {-2, 0, 0, -2}, {0, 5, -1, -2}, {0, 5, 7, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const ValueHandle out = ValueOffset(c.mode, line, d, P(c.sx, c.sy));
    ASSERT_EQ(out.kind, store::kValueLine);
    ExpectEnds(out, PointF{0, c.y}, PointF{10, c.y});
  }
  // A notch mark is offset as the line of its bar.
  const PointF mark[5] = {{0, 0}, {0, 4}, {0, 0}, {0, 0}, {0, 0}};
  // The bar runs up from (0, 0) to (0, 4), so its left is towards negative x and distance 2 puts
  // the line at x = -2.
  const ValueHandle bar =
      ValueOffset(1, geometry::ValueFromArrays(store::kValueNotchMark, 5, mark), d, {});
  ASSERT_EQ(bar.kind, store::kValueLine);
  ExpectEnds(bar, PointF{-2, 0}, PointF{-2, 4});
  EXPECT_TRUE(store::ValueIsEmpty(ValueOffset(1, P(1, 1), d, {})));
}

TEST_F(ValueOffsets, ArcsGrowAwayFromTheirCentre) {
  const float d[2] = {1, 0};
  const ValueHandle ccw = geometry::ArcValueThrough3Points(P(2, 0), P(0, 2), P(-2, 0));
  // The arc has radius 2 and the distance is 1. In mode 0 the point (0, 5) lies outside and gives
  // 3, while (0, 1) lies inside and gives 1. Left of a counter-clockwise arc is the centre side,
  // so mode 1 shrinks it and mode 2 grows it.
  struct Case {
    int16_t mode;
    float sx, sy, radius;
  } cases[] = {{0, 0, 5, 3}, {0, 0, 1, 1}, {1, 0, 0, 1}, {2, 0, 0, 3}};
  for (const Case& c : cases) {
    // Mode 0 occurs twice, so the side point's y is added to tell the cases apart: the traces read
    // 5, 1, 10 and 20.
    SCOPED_TRACE(c.mode * 10 + c.sy);
    const ValueHandle out = ValueOffset(c.mode, ccw, d, P(c.sx, c.sy));
    ASSERT_EQ(out.kind, store::kValueArc);
    EXPECT_NEAR(ValueGeomGet(out).arc().radius, c.radius, 1e-4);
    EXPECT_EQ(ArcValueOrientation(out), 1);
  }
  // A clockwise arc: left of its running direction is outside.
  const ValueHandle cw = geometry::ArcValueThrough3Points(P(-2, 0), P(0, 2), P(2, 0));
  const ValueHandle out = ValueOffset(1, cw, d, {});
  EXPECT_NEAR(ValueGeomGet(out).arc().radius, 3, 1e-4);
  EXPECT_EQ(ArcValueOrientation(out), -1) << "the offset runs the same way";
  ExpectAt(ValueHeldHandle(out, 1), -3, 0);
}

TEST_F(ValueOffsets, CurveWithChangingWidth) {
  const std::vector<PointF> through{{0, 0}, {5, 1}, {10, 0}, {15, -1}};
  const ValueHandle curve = Curve(through);
  // Mode -1 uses both entries, 1 at the start and 3 at the end. Modes 2 and 0 use only the first,
  // so there the last point also moves by 1.
  const float widths[2] = {1, 3};
  const ValueHandle out = ValueOffset(-1, curve, widths, {});
  ASSERT_EQ(out.kind, store::kValueCurve);
  const ValueGeom g = ValueGeomGet(out);
  ASSERT_EQ(g.count(), 4);
  auto moved = [&](int k) { return PointDistance(g.point(k), through[static_cast<size_t>(k)]); };
  EXPECT_NEAR(moved(0), 1, 1e-3);
  EXPECT_NEAR(moved(3), 3, 1e-3);
  // Both moved to the left of the running direction.
  EXPECT_GT(g.point(0).y, 0);
  EXPECT_GT(g.point(3).y, -1);
  // A constant width on the right; a side point picks the same side.
  const ValueHandle right = ValueOffset(2, curve, widths, {});
  const ValueHandle bySide = ValueOffset(0, curve, widths, P(5, -5));
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const PointF a = ValueGeomGet(right).point(k), b = ValueGeomGet(bySide).point(k);
    EXPECT_NEAR(a.x, b.x, 1e-5);
    EXPECT_NEAR(a.y, b.y, 1e-5);
  }
  EXPECT_NEAR(PointDistance(ValueGeomGet(right).point(0), through[0]), 1, 1e-3);
  EXPECT_NEAR(PointDistance(ValueGeomGet(right).point(3), through[3]), 1, 1e-3);
}

TEST_F(ValueOffsets, SidePointAndSquareTurns) {
  // The line is 10 long and its side point stands half that length square to the start: 1 + 5 = 6
  // on the left, 1 - 5 = -4 on the right.
  const ValueHandle line = Line(1, 1, 11, 1);
  ExpectAt(LineSidePoint(line, 1), 1, 6);
  ExpectAt(LineSidePoint(line, -1), 1, -4);
  ExpectAt(LineSidePoint(line, 0), 1, 1);
  EXPECT_TRUE(store::ValueIsEmpty(LineSidePoint(P(0, 0), 1)));
  // The start stays fixed and the end turns about it with the length kept, counter-clockwise for 1
  // and clockwise for -1. A turn of 2 is refused.
  ExpectEnds(LineValueTurn90(line, 1), PointF{1, 1}, PointF{1, 11});
  ExpectEnds(LineValueTurn90(line, -1), PointF{1, 1}, PointF{1, -9});
  EXPECT_TRUE(store::ValueIsEmpty(LineValueTurn90(line, 2)));
}

TEST_F(ValueOffsets, OrientFromAStartPoint) {
  const ValueHandle a = Line(5, 0, 0, 0);
  const ValueHandle b = Line(5, 0, 5, 5);
  // The points make a straight run of 5 units, and the last pair trims it to begin 1 unit in, at x
  // = 9.
  const ValueHandle c = Curve({{10, 5}, {7.5f, 5}, {5, 5}}, PointF{1, 5});
  // The chain is followed from (0, 0): a ends there and is turned round, b already begins at (5,
  // 0) and stays, and c ends where b ends, so it is turned too.
  const ValueHandle oriented =
      ValueListOrientFrom(store::ValueListCombine(a, store::ValueNumberMake(1), b, c), P(0, 0));
  ASSERT_EQ(store::ValueCount(oriented), 3) << "the number is dropped";
  ExpectEnds(store::ValueListItems(oriented, 1, 1), PointF{0, 0}, PointF{5, 0});
  ExpectEnds(store::ValueListItems(oriented, 2, 2), PointF{5, 0}, PointF{5, 5});
  const ValueHandle curve = store::ValueListItems(oriented, 3, 3);
  ValueHandle s, e;
  PointF ps, pe;
  ValueEndPoints(curve, s, e, ps, pe);
  EXPECT_NEAR(ps.x, 5, 1e-3);
  EXPECT_NEAR(ps.y, 5, 1e-3);
  // Reversed with its trim: it still stops 1 short of (10, 5), now at its end.
  EXPECT_NEAR(ValueLength(curve), ValueLength(c), 1e-3);
  EXPECT_NEAR(pe.x, 9, 1e-3);
  // The given chain is not changed.
  ExpectEnds(a, PointF{5, 0}, PointF{0, 0});
}

TEST_F(ValueOffsets, Constructions) {
  // The quadratic guide with two points is the curve through P0 and P2.
  const ValueHandle two = QuadCurveValueMake(2, P(0, 0), P(5, 5), P(10, 0));
  ASSERT_EQ(two.kind, store::kValueCurve);
  EXPECT_EQ(two.count, 2);
  const ValueHandle three = QuadCurveValueMake(3, P(0, 0), P(5, 5), P(10, 0));
  // With P0 at the origin, the second held point is a quarter of P1 plus a quarter of P2: (5 + 10)
  // / 4 = 3.75 and 5 / 4 = 1.25.
  ExpectAt(ValueHeldHandle(three, 2), 3.75f, 1.25f);
  EXPECT_TRUE(store::ValueIsEmpty(QuadCurveValueMake(3, P(0, 0), Line(0, 0, 1, 1), P(10, 0))));

  // On the tangent at the arc's start, away from the arc.
  const ValueHandle arc = geometry::ArcValueThrough3Points(P(2, 0), P(0, 2), P(-2, 0));
  ValueHandle pk, result;
  ASSERT_EQ(ArcChordNormalPoint(1, arc, 3, pk, result), 0);
  ExpectAt(pk, 2, 0);
  // The arc leaves (2, 0) heading straight up, so 3 units the opposite way end at y = -3.
  ExpectAt(result, 2, -3);

  const ValueHandle curve = Curve({{0, 0}, {5, 2}, {10, 0}});
  ValueHandle first, last;
  CurveEndSegmentLines(curve, first, last);
  ASSERT_EQ(first.kind, store::kValueLine);
  ExpectAt(ValueHeldHandle(first, 1), 0, 0);
  ExpectAt(ValueHeldHandle(last, 2), 10, 0);

  // A chain of one line: its parallel, stopped at the feet of its ends.
  const ValueHandle offset =
      ValueChainOffset(store::ValueListCombine(Line(0, 0, 1, 0)), P(0, 1), 1);
  ASSERT_EQ(store::ValueCount(offset), 1);
  ExpectEnds(store::ValueListItems(offset, 1, 1), PointF{0, 1}, PointF{1, 1});
}

TEST_F(ValueOffsets, PointAtAngle) {
  const ValueHandle line = Line(0, 0, 10, 0);
  // P is (5, 0) and the distance is 2. Type 1 goes square to the line towards Q's side, type 2
  // goes along it towards Q, and type 3 uses the angle in degrees: 2 * cos 45 = 1.41421356 in both
  // x and y.
  struct Case {
    const char* name;
    int16_t type;
    float angle, qx, qy, x, y;
  } cases[] = {
      {"square, Q left", 1, 0, 5, 3, 5, 2},
      {"square, Q right", 1, 0, 5, -3, 5, -2},
      {"along, Q ahead", 2, 0, 8, 1, 7, 0},
      {"along, Q behind", 2, 0, 1, 1, 3, 0},
      {"given angle", 3, 45, 8, 1, 5 + 1.41421356f, 1.41421356f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectAt(PointAtAngle(c.type, c.angle, line, P(5, 0), 2, P(c.qx, c.qy)), c.x, c.y);
  }
  // With Q on P there is no side to choose, and a point in place of the line gives no direction to
  // measure from.
  EXPECT_TRUE(store::ValueIsEmpty(PointAtAngle(1, 0, line, P(5, 0), 2, P(5, 0)))) << "Q on P";
  EXPECT_TRUE(store::ValueIsEmpty(PointAtAngle(1, 0, P(1, 1), P(5, 0), 2, P(5, 3))));
}

}  // namespace
}  // namespace geometry::testing
