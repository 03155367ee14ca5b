// Element chains: point lists of elements, equal division, reversal of a
// trimmed curve, points at a length with marks across, orientation, sides
// and the ends of a run.
#include "geometry/outlines/chain.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/outlines/chain_points.h"
#include "geometry/tests/value_geom_fixture.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_offsets.h"
#include "geometry/values/value_queries.h"
#include "geometry/values/value_measure.h"
#include "store/values/value_lists.h"

namespace geometry::testing {
namespace {

using store::ValueHandle;

// Builders on top of the shared value fixture. Tests that create values need the fixture and use
// TEST_F; the ElementPointsMake tests work on bare point buffers and use plain TEST.
class ChainTest : public ValueGeomTest {
 protected:
  // The order of the items is the order of the chain, and the item numbers that the chain
  // functions report count from 1 in it.
  static ValueHandle List(std::initializer_list<ValueHandle> items) {
    std::vector<ValueHandle> v(items);
    return ValueListFromRecords(v.data(), static_cast<int>(v.size()));
  }
  // The five floats must stand in the order of ArcRec: centre, radius, then start and end in
  // degrees.
  static ValueHandle Arc(float cx, float cy, float r, float start, float end) {
    const float rec[5] = {cx, cy, r, start, end};
    return geometry::ValueFromGeometry(store::kValueArc, rec);
  }
  static int Points(ValueHandle curve) { return ValueGeomGet(curve).count(); }
};

TEST(ElementPointsMakeTest, ArcPointCounts) {
  // The middle counts are the arc length cut to a whole number: radius 10 over 90 degrees is 15.7,
  // so 15; radius 10 from 350 to 10 degrees is 3.49, so 3; a full circle of radius 1 is 6.28, so
  // 6. Radius 70 over 90 degrees is 109.96, above 100, and jumps to 128.
  struct Case {
    int16_t kind;
    float radius, start, end;
    int points;
  } cases[] = {
      {3, 10, 0, 90, 15},   // one point per unit of arc length
      {3, 70, 0, 90, 128},  // more than 100 jumps to 128
      {3, 1, 0, 30, 3},     // at least 3
      {3, 1, 45, 45, 6},    // equal angles: a full circle
      {3, 10, 350, 10, 3},  // across 0 degrees
      {-3, 1, 0, 30, 128},  // the dense kind always gives 128
  };
  for (const Case& c : cases) {
    const ArcRec a{0, 0, c.radius, c.start, c.end};
    // Three slots are six floats, enough for the five of an arc record.
    PointF geom[3];
    ArcRecToGeom(a, geom);
    std::vector<PointF> out(kArcPointsMax);
    PointF ref{kNoOrientX, 0};
    int n = 0;
    ASSERT_EQ(ElementPointsMake(c.kind, geom, 0, ref, out.data(), kArcPointsMax, n), 0);
    EXPECT_EQ(n, c.points) << c.radius << " " << c.start << ".." << c.end;
    // The reference carries the no-orientation marker, so the points must begin at the arc's own
    // start angle: radius 1 from 45 degrees begins at about (0.707, 0.707).
    const double a0 = c.start / kDegPerRad;
    EXPECT_NEAR(out[0].x, c.radius * std::cos(a0), 1e-3);
    EXPECT_NEAR(out[0].y, c.radius * std::sin(a0), 1e-3);
  }
}

TEST(ElementPointsMakeTest, OrientationAndKinds) {
  // For this function a line is its two end points, not the five-float LineRec that the geometry
  // dispatchers read.
  const PointF line[2] = {{0, 0}, {10, 0}};
  PointF out[4];
  int n = 0;
  PointF ref{5, 3};  // as far from both ends: reversed
  ASSERT_EQ(ElementPointsMake(kGeomLine, line, 2, ref, out, 4, n), 0);
  EXPECT_EQ(out[0].x, 10);
  EXPECT_EQ(ref.x, 0);  // the reference moves to the last point
  // Nearer to (0, 0) than to (10, 0), so the stored direction is kept.
  ref = PointF{-1, 0};
  ASSERT_EQ(ElementPointsMake(kGeomLine, line, 2, ref, out, 4, n), 0);
  EXPECT_EQ(out[0].x, 0);
  // With the marker, or a value this close to it, the reference must come back as it went in
  // instead of moving to the last point.
  ref = PointF{kNoOrientX + 0.0005f, 0};
  ASSERT_EQ(ElementPointsMake(kGeomLine, line, 2, ref, out, 4, n), 0);
  EXPECT_EQ(ref.x, kNoOrientX + 0.0005f);
  EXPECT_EQ(ElementPointsMake(kGeomPoint, line, 1, ref, out, 4, n), 1);
  // A polyline longer than the caller's buffer is refused, not overrun.
  EXPECT_EQ(ElementPointsMake(kGeomPointList, line, 5, ref, out, 4, n), 1);
}

// The count passed is the number of points, not of parts: 3 points cut a chain of length 10 at 0,
// 5 and 10. With lines of 3 and 7, length 5 lies 2 up the second line, at (3, 2). Lines drawn
// backwards must give the same points, so the division has to orient the items first.
TEST_F(ChainTest, EqualDivision) {
  struct Case {
    const char* name;
    std::vector<std::pair<PointF, PointF>> lines;
    std::vector<PointF> want;
  } cases[] = {
      {"one line", {{{0, 0}, {10, 0}}}, {{0, 0}, {5, 0}, {10, 0}}},
      {"lines 3 and 7", {{{0, 0}, {3, 0}}, {{3, 0}, {3, 7}}}, {{0, 0}, {3, 2}, {3, 7}}},
      {"second line drawn backwards",
       {{{0, 0}, {3, 0}}, {{3, 7}, {3, 0}}},
       {{0, 0}, {3, 2}, {3, 7}}},
      {"first line drawn backwards",
       {{{3, 0}, {0, 0}}, {{3, 0}, {3, 7}}},
       {{0, 0}, {3, 2}, {3, 7}}},
  };
  for (const Case& c : cases) {
    std::vector<ValueHandle> items;
    for (auto& [a, b] : c.lines) items.push_back(Line(a.x, a.y, b.x, b.y));
    ValueHandle chain = ValueListFromRecords(items.data(), static_cast<int>(items.size()));
    ValueHandle curve;
    ASSERT_EQ(ChainEqualDivide(chain, 3, curve), 0) << c.name;
    const ValueGeom g = ValueGeomGet(curve);
    ASSERT_EQ(g.count(), 3) << c.name;
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(g.point(k).x, c.want[k].x, 1e-3) << c.name << " point " << k;
      EXPECT_NEAR(g.point(k).y, c.want[k].y, 1e-3) << c.name << " point " << k;
    }
  }
  ValueHandle curve;
  // The second line is 0.0005 long, enough to have a direction by kMinLineLength, yet the division
  // refuses the chain with 1. An empty chain and a count of 1 are refused as well.
  EXPECT_EQ(ChainEqualDivide(List({Line(0, 0, 10, 0), Line(10, 0, 10, 0.0005f)}), 3, curve), 1);
  EXPECT_EQ(ChainEqualDivide(store::ValueEmpty(), 3, curve), 1);
  EXPECT_EQ(ChainEqualDivide(Line(0, 0, 10, 0), 1, curve), 1);
}

TEST_F(ChainTest, ReversalMapsTheTrimPair) {
  // Three through-points, with the trim pair in the fourth slot; the count passed stays 3.
  // Reversal measures the pair from the other end and swaps it: (2, 15) on an extent of 20 becomes
  // (20 - 15, 20 - 2) = (5, 18).
  PointF curve[4] = {{0, 0}, {10, 0}, {20, 0}, {2, 15}};
  ASSERT_EQ(CurvePointsReverse(kGeomCurve, curve, 3), 0);
  EXPECT_EQ(curve[0].x, 20);
  EXPECT_NEAR(curve[3].x, 5, 1e-3);
  EXPECT_NEAR(curve[3].y, 18, 1e-3);
  // A pair of (0, 0) means untrimmed and must stay as it is; mapped like the other it would become
  // (20, 20).
  PointF whole[4] = {{0, 0}, {10, 0}, {20, 0}, {0, 0}};
  ASSERT_EQ(CurvePointsReverse(kGeomCurve, whole, 3), 0);
  EXPECT_EQ(whole[3].x, 0);
  EXPECT_EQ(whole[3].y, 0);
  PointF line[2] = {{1, 2}, {3, 4}};
  ASSERT_EQ(CurvePointsReverse(kGeomLine, line, 2), 0);
  EXPECT_EQ(line[0].x, 3);
  // An arc record has no point order to turn round, so the type is refused with 1.
  EXPECT_EQ(CurvePointsReverse(kGeomArc, line, 2), 1);
}

// Mark a is asked for at 1 to the left of the run and b at 2 to the right. Length 15 uses up the
// 10 of the first line and goes 5 up the second, to (10, 5); the run goes upwards there, so a is
// (9, 5) and b is (12, 5).
TEST_F(ChainTest, PointAtLengthWithMarksOnTheLeft) {
  const ValueHandle chain = List({Line(0, 0, 10, 0), Line(10, 0, 10, 10)});
  struct Case {
    float length;
    int item;
    PointF p, a;
  } cases[] = {
      {0, 1, {0, 0}, {0, 1}},    {5, 1, {5, 0}, {5, 1}},
      {15, 2, {10, 5}, {9, 5}},  {25, 2, {10, 15}, {9, 15}},  // past the end, on the extension
      {-3, 1, {-3, 0}, {-3, 1}},                              // before the start
  };
  for (const Case& c : cases) {
    PointF p{}, a{}, b{};
    EXPECT_EQ(ChainPointAtLength(chain, c.length, 1, 2, p, a, b), c.item) << c.length;
    EXPECT_NEAR(p.x, c.p.x, 1e-3) << c.length;
    EXPECT_NEAR(p.y, c.p.y, 1e-3) << c.length;
    EXPECT_NEAR(a.x, c.a.x, 1e-3) << c.length;
    EXPECT_NEAR(a.y, c.a.y, 1e-3) << c.length;
    // B lies twice as far on the other side.
    EXPECT_NEAR(b.x - p.x, -2 * (a.x - p.x), 1e-3) << c.length;
  }
  // For an empty chain the item number is 0 and p must keep the value it came in with.
  PointF p{7, 7}, a, b;
  EXPECT_EQ(ChainPointAtLength(store::ValueEmpty(), 1, 1, 1, p, a, b), 0);
  EXPECT_EQ(p.x, 7);
  // Starts at an impossible length, so a call that wrote nothing would fail the comparison.
  float length = -1;
  ASSERT_EQ(ChainLengthGet(chain, length), 0);
  EXPECT_NEAR(length, 20, 1e-4);
}

TEST_F(ChainTest, PointAtLengthOnArcItems) {
  // A line up to (10, 0), then the upper half circle of radius 10 about the
  // origin: run counter-clockwise from (10, 0), or clockwise from (-10, 0)
  // when the arc is stored the other way round.
  const float pi = 3.14159265f;
  const ValueHandle ccw = geometry::ArcValueThrough3Points(P(10, 0), P(0, 10), P(-10, 0));
  const ValueHandle cw = geometry::ArcValueThrough3Points(P(-10, 0), P(0, 10), P(10, 0));
  struct Case {
    const char* name;
    ValueHandle chain;
    float length;
    int item;
    PointF p, a;
  } cases[] = {
      {"quarter way round",
       ccw,
       5 * pi,
       1,
       {0, 10},
       {0, 9}},  // left of a counter-clockwise run: the centre
      {"at the arc's start", ccw, 0, 1, {10, 0}, {9, 0}},
      {"clockwise",
       cw,
       5 * pi,
       1,
       {0, 10},
       {0, 11}},  // left of a clockwise run: away from the centre
      {"clockwise, further on",
       cw,
       7.5f * pi,
       1,
       {7.0710678f, 7.0710678f},
       {7.7781746f, 7.7781746f}},
      {"after a line", List({Line(10, -10, 10, 0), ccw}), 10 + 5 * pi, 2, {0, 10}, {0, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PointF p{}, a{}, b{};
    EXPECT_EQ(ChainPointAtLength(c.chain, c.length, 1, 2, p, a, b), c.item);
    EXPECT_NEAR(p.x, c.p.x, 1e-3);
    EXPECT_NEAR(p.y, c.p.y, 1e-3);
    EXPECT_NEAR(a.x, c.a.x, 1e-3);
    EXPECT_NEAR(a.y, c.a.y, 1e-3);
    // B lies twice as far on the other side.
    EXPECT_NEAR(b.x - p.x, -2 * (a.x - p.x), 1e-3);
    EXPECT_NEAR(b.y - p.y, -2 * (a.y - p.y), 1e-3);
  }
}

TEST_F(ChainTest, OrientReversesItemsIntoOneRun) {
  // The second line meets the first at the first line's start.
  ValueHandle out;
  // No start point is given, so the first line's direction follows from where the second joins it,
  // at (0, 0). The run becomes (10, 0), (0, 0), (0, 5), with both lines turned round.
  ASSERT_EQ(ChainOrient(1, List({Line(0, 0, 10, 0), Line(0, 5, 0, 0)}), store::ValueEmpty(), out),
            0);
  ValueHandle sv, ev;
  PointF s, e;
  ValueEndPoints(store::ValueListItems(out, 1, 1), sv, ev, s, e);
  EXPECT_EQ(s.x, 10);
  ValueEndPoints(store::ValueListItems(out, 2, 2), sv, ev, s, e);
  EXPECT_EQ(s.y, 0);
  EXPECT_EQ(e.y, 5);
  // Arcs become curves through 3, 9 or 10 points by their sweep.
  for (auto [sweep, points] : {std::pair<float, int>{20, 3}, {90, 9}, {180, 10}}) {
    // The start point is the arc's own start, so the direction is kept and just the sweep varies.
    ASSERT_EQ(ChainOrient(1, Arc(0, 0, 5, 0, sweep), P(5, 0), out), 0);
    EXPECT_EQ(Points(store::ValueListItems(out, 1, 1)), points) << sweep;
  }
  EXPECT_EQ(ChainOrient(1, store::ValueEmpty(), P(0, 0), out), 1);
  EXPECT_EQ(ChainOrient(1, P(1, 1), P(0, 0), out), 1);
  // A single line has no neighbour to take its direction from, so here a missing start point is
  // refused, unlike in the two-line chain above.
  EXPECT_EQ(ChainOrient(1, Line(0, 0, 1, 0), store::ValueEmpty(), out), 1);
}

TEST_F(ChainTest, PointSideAndEnds) {
  const ValueHandle chain = List({Line(0, 0, 10, 0), Curve({{10, 0}, {15, 5}, {10, 10}})});
  struct Case {
    PointF p;
    // The curve bulges out to (15, 5): (12, 5) lies on its left and (20, 5) beyond it on the
    // right. A point on the chain gives 0, whereas SeamPointSide answers 1 for a point on a line.
    int16_t side;
  } cases[] = {{{5, 1}, 1}, {{5, -1}, -1}, {{5, 0}, 0}, {{20, 5}, -1}, {{12, 5}, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(ChainPointSide(chain, P(c.p.x, c.p.y)), c.side) << c.p.x << "," << c.p.y;
  EXPECT_EQ(ChainPointSide(chain, store::ValueEmpty()), 0);
  ValueHandle s, e;
  // The first line is drawn backwards and joins the second at (10, 0), so the run's ends are the
  // two free ones, (0, 0) and (10, 10), not the first stored point.
  ASSERT_EQ(
      DesignChainEnds(List({Line(10, 0, 0, 0), Line(10, 0, 10, 10)}), store::ValueEmpty(), s, e),
      0);
  ExpectAt(s, 0, 0);
  ExpectAt(e, 10, 10);
  EXPECT_EQ(DesignChainEnds(store::ValueEmpty(), store::ValueEmpty(), s, e), 1);
}

TEST_F(ChainTest, LengthsToPointsAndCrossingWithAnElement) {
  const ValueHandle chain = List({Line(0, 0, 10, 0), Line(10, 0, 10, 10)});
  const PointF pts[3] = {{4, 0}, {10, 6}, {30, 30}};
  // Filled with 9 so that entries the call writes can be told from those it leaves.
  float lengths[5] = {9, 9, 9, 9, 9};
  int16_t items[5] = {0, 0, 0, 0, 0};
  ASSERT_EQ(ChainLengthToCrossings(chain, pts, 3, lengths, items), 0);
  // Lengths are counted from the start of the chain: (10, 6) is 10 along the first line plus 6 up
  // the second, 16.
  EXPECT_NEAR(lengths[0], 4, 1e-4);
  EXPECT_EQ(items[0], 1);
  EXPECT_NEAR(lengths[1], 16, 1e-4);
  EXPECT_EQ(items[1], 2);
  EXPECT_NEAR(lengths[2], 20, 1e-4);  // in no item's box: the whole length
  EXPECT_EQ(items[2], 0);
  // The entry after the last point is set to 0, so the caller's array needs room for at least one
  // length more than there are points.
  EXPECT_EQ(lengths[3], 0);
  PointF x;
  int16_t item = -1;
  ASSERT_EQ(ChainLineIntersect(chain, Line(5, 5, 15, 5), P(9, 5), x, item), 0);
  EXPECT_EQ(item, 2);
  EXPECT_NEAR(x.x, 10, 1e-4);
  EXPECT_NEAR(x.y, 5, 1e-4);
  // The infinite line through the element does cross the chain at (10, 5), but the element begins
  // at x = 20. The status is still 0, so a caller must look at the item number to know whether
  // there is a crossing.
  ASSERT_EQ(ChainLineIntersect(chain, Line(20, 5, 30, 5), P(9, 5), x, item), 0);
  EXPECT_EQ(item, 0);  // the crossing lies outside the element
  EXPECT_EQ(ChainLineIntersect(store::ValueEmpty(), Line(20, 5, 30, 5), P(9, 5), x, item), 1);
}

TEST_F(ChainTest, TheHalfwayPointOfDecodedGeometryIsTheValues) {
  // The same floats as the point at half the value's length, for lines
  // (either way round, slanted), arcs, curves (trimmed too), polylines and
  // notch marks (their first point).
  const PointF zigzag[4] = {{3, 1}, {4, 0}, {4, 4}, {0, 4}};
  const PointF mark[5] = {{2.5f, 1}, {2.5f, -3}, {2.5f, 0}, {0, 0}, {0, 0}};
  const ValueHandle items[] = {
      Line(0, 0, 10, 0),
      Line(13.7f, -2.9f, 1.1f, 8.3f),
      Arc(1, 2, 5, 0.3f, 2.1f),
      Curve({{0, 0}, {5, 3}, {10, 0}, {14, -6}}),
      Curve({{0, 0}, {5, 3}, {10, 0}, {14, -6}}, {1.5f, 2.5f}),
      ValueFromArrays(store::kValuePolyline, 4, zigzag),
      ValueFromArrays(store::kValueNotchMark, 5, mark),
  };
  for (const ValueHandle item : items) {
    SCOPED_TRACE(item.kind);
    PointF want{}, got{-1, -1};
    ASSERT_TRUE(
        ValuePointGet(ElementPointAlong(item, ValueLength(item) / 2, store::ValueEmpty()), want));
    ASSERT_TRUE(ValueGeomHalfwayPoint(ValueGeomGet(item), got));
    // Compared exactly, without a tolerance: both ways must do the same arithmetic, and a change
    // of rounding in just one of them fails here.
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
  }
  // No point: a point value (its own kind), an empty polyline.
  PointF untouched{7, 7};
  // A refusal returns false and must leave the caller's point alone, which the last check of this
  // test confirms.
  EXPECT_FALSE(ValueGeomHalfwayPoint(ValueGeomGet(P(1, 2)), untouched));
  EXPECT_TRUE(store::ValueIsEmpty(ElementPointAlong(P(1, 2), 0, store::ValueEmpty())));
  EXPECT_EQ(untouched.x, 7);
}

// Neighbouring parts are cut or extended to their crossing. At 1 inside, the bottom side shrinks
// from 10 to 8, (1, 1) to (9, 1); at 2 outside it grows to 14, (-2, -2) to (12, -2). The side
// point alone chooses inside or outside, however the sides are drawn.
TEST_F(ChainTest, OffsetOfClosedRectangleMeetsAtTheCorners) {
  struct Case {
    const char* name;
    ValueHandle chain;
    PointF side;
    float d;
    std::vector<PointF> corners;  // start of each part; each part ends at the next
  } cases[] = {
      {"inside",
       List({Line(0, 0, 10, 0), Line(10, 0, 10, 6), Line(10, 6, 0, 6), Line(0, 6, 0, 0)}),
       {5, 3},
       1,
       {{1, 1}, {9, 1}, {9, 5}, {1, 5}}},
      {"outside, sides drawn every way",
       List({Line(10, 0, 0, 0), Line(10, 0, 10, 6), Line(0, 6, 10, 6), Line(0, 6, 0, 0)}),
       {5, -3},
       2,
       {{-2, -2}, {12, -2}, {12, 8}, {-2, 8}}},
  };
  for (const Case& c : cases) {
    const ValueHandle out = ValueChainOffset(c.chain, P(c.side.x, c.side.y), c.d);
    // Stops the test on a wrong count, because the loop reads items 1 to 4. Part i has to belong
    // to side i of the input, so the order is checked too.
    ASSERT_EQ(store::ValueCount(out), 4) << c.name;
    for (int i = 0; i < 4; ++i) {
      ValueHandle sv, ev;
      PointF s, e;
      const ValueHandle part = store::ValueListItems(out, i + 1, i + 1);
      ASSERT_EQ(part.kind, store::kValueLine) << c.name;
      ValueEndPoints(part, sv, ev, s, e);
      // The modulo closes the ring: the last part runs from corner 3 back to corner 0.
      const PointF a = c.corners[i], b = c.corners[(i + 1) % 4];
      // Each part runs between two neighbouring corners, either way round.
      const bool forward = PointDistance(s, a) < 1e-3f && PointDistance(e, b) < 1e-3f;
      const bool backward = PointDistance(s, b) < 1e-3f && PointDistance(e, a) < 1e-3f;
      EXPECT_TRUE(forward || backward) << c.name << " part " << i << ": (" << s.x << "," << s.y
                                       << ")-(" << e.x << "," << e.y << ")";
    }
  }
  EXPECT_TRUE(store::ValueIsEmpty(ValueChainOffset(store::ValueEmpty(), P(0, 0), 1)));
}

TEST_F(ChainTest, OffsetOfOpenChainStopsAtTheFeetOfItsEnds) {
  // The side point (5, 3) lies left of both lines. At distance 1 they cross at (9, 1), while the
  // free ends move straight across to (0, 1) and (9, 6).
  const ValueHandle out =
      ValueChainOffset(List({Line(0, 0, 10, 0), Line(10, 0, 10, 6)}), P(5, 3), 1);
  ASSERT_EQ(store::ValueCount(out), 2);
  ValueHandle sv, ev;
  PointF s, e;
  ValueEndPoints(store::ValueListItems(out, 1, 1), sv, ev, s, e);
  EXPECT_NEAR(s.x, 0, 1e-3);
  EXPECT_NEAR(s.y, 1, 1e-3);
  EXPECT_NEAR(e.x, 9, 1e-3);
  // The second part must begin at the shared corner (9, 1) and end at (9, 6), so it keeps the
  // direction of its line.
  ValueEndPoints(store::ValueListItems(out, 2, 2), sv, ev, s, e);
  EXPECT_NEAR(s.y, 1, 1e-3);
  EXPECT_NEAR(e.x, 9, 1e-3);
  EXPECT_NEAR(e.y, 6, 1e-3);
}

}  // namespace
}  // namespace geometry::testing
