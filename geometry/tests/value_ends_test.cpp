// End points, extents, sides, arc sense and tangents of values.
#include <cmath>

#include "geometry/tests/value_geom_fixture.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_queries.h"

namespace geometry::testing {
namespace {

using store::ValueHandle;

// Asks values for their ends, extent, side, sense and tangents, and checks the sign and status
// conventions of the answers. A side or sense is 1 for left or counter-clockwise, -1 for right or
// clockwise and 0 where the question does not apply. The tangent point routines return 0 on
// success and 1 when there is no such tangent, and take picks to choose among the possible ones.
class ValueEnds : public ValueGeomTest {};

TEST_F(ValueEnds, LineGivesItsOwnPointValues) {
  const ValueHandle a = P(1, 1), b = P(4, 5);
  const ValueHandle line = geometry::LineValueFromPoints(a, b);
  ValueHandle s, e;
  PointF ps, pe;
  ASSERT_EQ(ValueEndPoints(line, s, e, ps, pe), 0);
  EXPECT_TRUE(store::testing::SameHandle(s, a));
  EXPECT_TRUE(store::testing::SameHandle(e, b));
  // Moving S moves the line.
  PointValueWrite(s, PointF{0, 1});
  EXPECT_NEAR(geometry::ValuePointDistance(ValueHeldHandle(line, 1), P(0, 1)), 0, 1e-6);
}

TEST_F(ValueEnds, TrimmedCurveGivesTheEndsOfItsTrimmedPart) {
  const ValueHandle curve = Curve({{0, 0}, {10, 0}}, PointF{2, 7});
  ValueHandle s, e;
  PointF ps, pe;
  ValueEndPoints(curve, s, e, ps, pe);
  EXPECT_NEAR(ps.x, 2, 1e-3);
  EXPECT_NEAR(pe.x, 7, 1e-3);
  // No through-point lies at the trimmed end, so s is a point at distance 2 along the curve and
  // not the first through-point (0, 0).
  ExpectAt(s, 2, 0, 1e-3f);
  // A notch mark: its first two points.
  const PointF mark[5] = {{1, 2}, {3, 4}, {0, 0}, {0, 0}, {0, 0}};
  ValueEndPoints(geometry::ValueFromArrays(store::kValueNotchMark, 5, mark), s, e, ps, pe);
  ExpectAt(e, 3, 4);
}

TEST_F(ValueEnds, WithinExtent) {
  const ValueHandle line = Line(0, 0, 10, 0);
  const ValueHandle circle = Circle(0, 0, 1);
  const double a005 = 0.05 * kPi / 180;
  struct Case {
    const char* name;
    ValueHandle v;
    float x, y;
    // 1 counts as within. Past a line's end the slack lies between 0.15 and 0.25, and a point 0.1
    // to the side still counts. On the circle a point 0.05 degrees past angle 0 is expected
    // outside, one at 90 degrees inside.
    int16_t expected;
  } cases[] = {
      {"0.15 past the end", line, 10.15f, 0, 1},
      {"0.25 past the end", line, 10.25f, 0, 0},
      {"inside", line, 5, 0.1f, 1},
      {"circle at 0.05 degrees", circle, static_cast<float>(std::cos(a005)),
       static_cast<float>(std::sin(a005)), 0},
      {"circle at 90 degrees", circle, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ValuePointWithinExtent(P(c.x, c.y), c.v), c.expected);
  }
  EXPECT_EQ(ValuePointWithinExtent(line, line), 0) << "not a point";
}

TEST_F(ValueEnds, WithinExtentOfACurve) {
  const ValueHandle whole = Curve({{0, 0}, {5, 0}, {10, 0}});
  const ValueHandle trimmed = Curve({{0, 0}, {5, 0}, {10, 0}}, PointF{2, 8});
  struct Case {
    ValueHandle v;
    float x;
    int16_t expected;
  } cases[] = {{whole, 5, 1},   {whole, -1, 0},  {whole, 11, 0},
               {trimmed, 5, 1}, {trimmed, 1, 0}, {trimmed, 9, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(ValuePointWithinExtent(P(c.x, 0), c.v), c.expected);
  }
}

TEST_F(ValueEnds, SidesAndArcSense) {
  const ValueHandle line = Line(0, 0, 10, 0);
  EXPECT_EQ(ValuePointSide(line, P(5, 1)), 1);
  EXPECT_EQ(ValuePointSide(line, P(5, -1)), -1);
  const ValueHandle ccw = geometry::ArcValueThrough3Points(P(1, 0), P(0, 1), P(-1, 0));
  const ValueHandle cw = geometry::ArcValueThrough3Points(P(-1, 0), P(0, 1), P(1, 0));
  EXPECT_EQ(ArcValueOrientation(ccw), 1);
  EXPECT_EQ(ArcValueOrientation(cw), -1);
  EXPECT_EQ(ArcValueOrientation(line), 0);
  // (0, 0.5) lies inside both arcs, which share their three points; only the running direction
  // flips the answer.
  EXPECT_EQ(ValuePointSide(ccw, P(0, 0.5f)), 1);
  EXPECT_EQ(ValuePointSide(cw, P(0, 0.5f)), -1) << "inside a clockwise arc is its right";
  EXPECT_EQ(ValuePointSide(line, line), 0);
}

TEST_F(ValueEnds, ListFromRecords) {
  const ValueHandle items[3] = {P(1, 1), P(2, 2), store::ValueNumberMake(4)};
  const ValueHandle list = ValueListFromRecords(items, 3);
  ASSERT_EQ(list.kind, store::kValueList);
  ASSERT_EQ(store::ValueCount(list), 3);
  EXPECT_TRUE(store::testing::SameHandle(store::ValueListItems(list, 3, 3), items[2]));
}

TEST_F(ValueEnds, TangentFromAPointToACircle) {
  const ArcRec unit{0, 0, 1, 0, 0};
  PointF t;
  // From distance 2 to a unit circle the touch point is at acos(1/2) = 60 degrees on either side
  // of the axis: (0.5, 0.866) or (0.5, -0.866). The pick's side chooses.
  ASSERT_EQ(TangentPointCircle(PointF{2, 0}, unit, PointF{0, 5}, t), 0);
  EXPECT_NEAR(t.x, 0.5, 1e-4);
  EXPECT_NEAR(t.y, 0.866, 1e-3);
  ASSERT_EQ(TangentPointCircle(PointF{2, 0}, unit, PointF{0, -5}, t), 0);
  EXPECT_NEAR(t.y, -0.866, 1e-3);
  EXPECT_EQ(TangentPointCircle(PointF{1, 0}, unit, PointF{0, 5}, t), 1) << "a point on the circle";
  EXPECT_EQ(TangentPointCircle(PointF{0.5f, 0}, unit, PointF{0, 5}, t), 1);
}

TEST_F(ValueEnds, TangentsBetweenCircles) {
  const ArcRec c1{0, 0, 1, 0, 0}, c2{5, 0, 1, 0, 0};
  PointF t1, t2;
  ASSERT_EQ(TangentCircleCircle(c1, PointF{0, 3}, c2, PointF{5, 3}, t1, t2), 0);
  EXPECT_NEAR(t1.x, 0, 1e-4);
  EXPECT_NEAR(t1.y, 1, 1e-4);
  EXPECT_NEAR(t2.x, 5, 1e-4);
  EXPECT_NEAR(t2.y, 1, 1e-4);
  // Inner tangent: crosses the centre line between the circles.
  ASSERT_EQ(TangentCircleCircle(c1, PointF{0, 3}, c2, PointF{5, -3}, t1, t2), 0);
  EXPECT_GT(t1.y, 0);
  EXPECT_LT(t2.y, 0);
  // Centres 1.5 apart with radii adding up to 2 leave no room for an inner tangent, which the
  // picks on opposite sides ask for, so the status is 1.
  const ArcRec overlapping{1.5f, 0, 1, 0, 0};
  EXPECT_EQ(TangentCircleCircle(c1, PointF{0, 3}, overlapping, PointF{1.5f, -3}, t1, t2), 1);
}

TEST_F(ValueEnds, TangentLineIsTheSameWhicheverComesFirst) {
  const ValueHandle circle = Circle(0, 0, 1);
  const ValueHandle point = P(2, 0);
  const ValueHandle pick = P(0, 5);
  // Arguments come in pairs of element and pick, and a point serves as its own pick. The touch
  // point on the circle is the line's first end in either order.
  const ValueHandle a = TangentLineValueMake(circle, pick, point, point);
  const ValueHandle b = TangentLineValueMake(point, point, circle, pick);
  ASSERT_EQ(a.kind, store::kValueLine);
  ExpectEnds(a, PointF{0.5f, 0.866025f}, PointF{2, 0}, 1e-4f);
  ExpectEnds(b, PointF{0.5f, 0.866025f}, PointF{2, 0}, 1e-4f);
  EXPECT_TRUE(store::ValueIsEmpty(TangentLineValueMake(point, point, P(3, 3), point)));
}

TEST_F(ValueEnds, TangentFromAPointToACurveTouchesIt) {
  // A bump: the tangent from a point far to the left touches near its top.
  const ValueHandle curve = Curve({{0, 0}, {5, 3}, {10, 0}});
  const ValueHandle line = TangentLineValueMake(P(-20, 3), P(-20, 3), curve, P(5, 3));
  ASSERT_EQ(line.kind, store::kValueLine);
  const PointF touch = At(ValueHeldHandle(line, 1));
  EXPECT_GT(touch.y, 2.0f);
  // The exact touch depends on the curve's shape between its points, so only bounds are checked:
  // high on the bump and not past its middle at x = 5.
  EXPECT_LE(touch.x, 5.0f);
}

TEST_F(ValueEnds, RefreshOfAnEmptyListChangesNothing) {
  // An empty list returns 1, while a list with a stored curve to refresh returns 0.
  EXPECT_EQ(CurveElementsRefresh(store::ValueEmpty()), 1);
}

}  // namespace
}  // namespace geometry::testing
