// Cutting, splitting and trimming values; moving, turning and mirroring
// lists in place.
#include <cmath>
#include <vector>

#include "geometry/tests/value_geom_fixture.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"

namespace geometry::testing {
namespace {

using store::ValueHandle;

// Cuts, splits and trims free values, then moves, turns and mirrors lists of them, and compares
// the results with positions worked out by hand. Lines and arcs are checked through their held end
// points. A piece of a curve is told by its trims instead, distances along the curve from its
// first point. Lists are transformed in place, so those tests keep the point handles and read them
// again after the call.
class ValueCut : public ValueGeomTest {
 public:
  // The trims sit one place after the last through-point, so the index is the count itself: a
  // curve of two points has them at point(2). The pair (0, 0) stands for an untrimmed curve.
  static PointF Trim(ValueHandle curve) {
    const ValueGeom g = ValueGeomGet(curve);
    return g.point(g.count());
  }
  static float Length(ValueHandle v) { return ValueLength(v); }
};

TEST_F(ValueCut, PartBetweenALineAndAnArc) {
  const ValueHandle line = Line(0, 0, 10, 0);
  // On an open line two equal cuts leave nothing between them, so the result is empty; the circle
  // below treats the same input as a full turn.
  EXPECT_TRUE(store::ValueIsEmpty(ValuePartBetween(line, P(3, 0), {}, P(3, 0), {})))
      << "the same cut twice";
  // The points need not lie on the line: (2, 1) and (6, -1) are dropped square onto it and cut at
  // x = 2 and x = 6.
  const ValueHandle piece = ValuePartBetween(line, P(2, 1), {}, P(6, -1), {});
  ASSERT_EQ(piece.kind, store::kValueLine);
  ExpectEnds(piece, PointF{2, 0}, PointF{6, 0});
  // A cut that is an element: its crossing with the line.
  const ValueHandle byLine = ValuePartBetween(line, Line(4, -1, 4, 1), P(4, 0), P(9, 0), {});
  ExpectEnds(byLine, PointF{4, 0}, PointF{9, 0});

  const ValueHandle circle = Circle(0, 0, 2);
  const ValueHandle full = ValuePartBetween(circle, P(0, 2), {}, P(0, 2), {});
  ASSERT_EQ(full.kind, store::kValueArc);
  EXPECT_NEAR(Length(full), 4 * kPi, 1e-3) << "the same point twice gives the full circle";
  ExpectAt(ValueHeldHandle(full, 1), 0, 2);
  // The order of the cuts chooses the piece: counter-clockwise from cut 1.
  EXPECT_NEAR(Length(ValuePartBetween(circle, P(2, 0), {}, P(0, 2), {})), kPi, 1e-3);
  EXPECT_NEAR(Length(ValuePartBetween(circle, P(0, 2), {}, P(2, 0), {})), 3 * kPi, 1e-3);
}

TEST_F(ValueCut, PartBetweenOnACurve) {
  const ValueHandle curve = Curve({{0, 0}, {5, 2}, {10, 0}});
  // The cuts are the curve's two ends in reverse order, and the piece is still the whole curve,
  // stored with trims (0, 0) and not with 0 and the length.
  const ValueHandle whole = ValuePartBetween(curve, P(10, 0), {}, P(0, 0), {});
  ASSERT_EQ(whole.kind, store::kValueCurve);
  EXPECT_EQ(Trim(whole).x, 0.0f);
  EXPECT_EQ(Trim(whole).y, 0.0f);

  // Beyond the last through-point: extended along the last segment.
  const ValueHandle line = Line(9, -5, 13, 5);  // crosses the curve's extension beyond (10, 0)
  const ValueHandle beyond = ValuePartBetween(curve, P(0, 0), {}, line, P(11, 0));
  ASSERT_EQ(beyond.kind, store::kValueCurve);
  EXPECT_GT(Trim(beyond).y, Length(curve));
  EXPECT_TRUE(store::ValueIsEmpty(ValuePartBetween(curve, P(4, 1.9f), {}, P(4, 1.9f), {})));
}

TEST_F(ValueCut, SplitArcs) {
  const ValueHandle arc = geometry::ArcValueThrough3Points(P(2, 0), P(0, 2), P(-2, 0));
  const ValueHandle itself = ValueSplitAt(arc, P(2, 0), {});
  EXPECT_TRUE(store::testing::SameHandle(itself, arc)) << "split at its start: the arc itself";
  const ValueHandle parts = ValueSplitAt(arc, P(0, 2), {});
  ASSERT_EQ(store::ValueCount(parts), 2);
  ExpectEnds(store::ValueListItems(parts, 1, 1), PointF{2, 0}, PointF{0, 2}, 1e-4f);
  ExpectEnds(store::ValueListItems(parts, 2, 2), PointF{0, 2}, PointF{-2, 0}, 1e-4f);
  // A clockwise arc is split the same way: start to P, P to end.
  const ValueHandle cw = geometry::ArcValueThrough3Points(P(-2, 0), P(0, 2), P(2, 0));
  // (1.414, 1.414) lies at 45 degrees on the circle of radius 2. Clockwise from 180 degrees the
  // first part spans 135 degrees, so its length is 2 * 3 pi / 4 = 3 pi / 2; run the other way
  // round it would be 5 pi / 2.
  const ValueHandle cwParts = ValueSplitAt(cw, P(1.41421356f, 1.41421356f), {});
  ASSERT_EQ(store::ValueCount(cwParts), 2);
  const ValueHandle first = store::ValueListItems(cwParts, 1, 1);
  ExpectEnds(first, PointF{-2, 0}, PointF{1.41421356f, 1.41421356f}, 1e-4f);
  EXPECT_NEAR(Length(first), 3 * kPi / 2, 1e-3);
  ExpectEnds(store::ValueListItems(cwParts, 2, 2), PointF{1.41421356f, 1.41421356f}, PointF{2, 0},
             1e-4f);
}

TEST_F(ValueCut, SplitLinesOrderedByTheReference) {
  const ValueHandle line = Line(0, 0, 10, 0);
  struct Case {
    bool withR;
    float rx;
    // End x of the part listed first. The part on the reference's side leads: R at 9 puts 4..10
    // before 0..4, so the first part ends at 10. Without R the line's own order stays.
    float firstEndX;
  } cases[] = {{false, 0, 4}, {true, 1, 4}, {true, 9, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rx);
    const ValueHandle parts =
        ValueSplitAt(line, P(4, 0), c.withR ? P(c.rx, 0) : store::ValueEmpty());
    ASSERT_EQ(store::ValueCount(parts), 2);
    EXPECT_NEAR(At(ValueHeldHandle(store::ValueListItems(parts, 1, 1), 2)).x, c.firstEndX, 1e-4);
  }
}

TEST_F(ValueCut, SplitCurves) {
  const ValueHandle curve = Curve({{0, 0}, {10, 0}});
  const float length = Length(curve);
  // At its middle with R near its end: the second half first.
  const ValueHandle halves = ValueSplitAt(curve, P(5, 0), P(9, 0));
  ASSERT_EQ(store::ValueCount(halves), 2);
  EXPECT_NEAR(Trim(store::ValueListItems(halves, 1, 1)).x, length / 2, 1e-3);
  EXPECT_NEAR(Trim(store::ValueListItems(halves, 1, 1)).y, length, 1e-3);
  EXPECT_NEAR(Trim(store::ValueListItems(halves, 2, 2)).x, 0, 1e-3);
  EXPECT_NEAR(Trim(store::ValueListItems(halves, 2, 2)).y, length / 2, 1e-3);
  // On the extension before its first point: the extension piece, then
  // the curve extended to the point.
  const ValueHandle ext = ValueSplitAt(curve, P(-3, 0), {});
  ASSERT_EQ(store::ValueCount(ext), 2);
  EXPECT_NEAR(Trim(store::ValueListItems(ext, 1, 1)).x, -3, 1e-3);
  EXPECT_NEAR(Trim(store::ValueListItems(ext, 1, 1)).y, 0, 1e-3);
  // The second part also starts at -3, so the two parts overlap on the extension instead of
  // meeting at the curve's first point.
  EXPECT_NEAR(Trim(store::ValueListItems(ext, 2, 2)).x, -3, 1e-3);
  EXPECT_NEAR(Trim(store::ValueListItems(ext, 2, 2)).y, length, 1e-3);
  // At its start or its end: one part, the whole curve, given as the part
  // itself and not as a list of one.
  for (const ValueHandle one :
       {ValueSplitAt(curve, P(0, 0), {}), ValueSplitAt(curve, P(10, 0), {})}) {
    ASSERT_EQ(one.kind, store::kValueCurve);
    ASSERT_EQ(store::ValueCount(one), 1);
    EXPECT_EQ(Trim(one).x, 0.0f);
    EXPECT_EQ(Trim(one).y, 0.0f);
  }
}

TEST_F(ValueCut, LongCurveIsMeasuredBeyondFiveHundredUnits) {
  const ValueHandle curve = Curve({{0, 0}, {300, 0}, {600, 0}});
  const ValueHandle parts = ValueSplitAt(curve, P(550, 0), {});
  ASSERT_EQ(store::ValueCount(parts), 2);
  EXPECT_NEAR(Trim(store::ValueListItems(parts, 1, 1)).y, 550, 0.05);
}

TEST_F(ValueCut, TrimKeepsThePartAwayFromThePick) {
  const ValueHandle line = Line(0, 0, 10, 0);
  // The pick at x = 1 marks the part to drop: the cut at x = 4 removes 0..4 and leaves 4..10.
  const ValueHandle kept = ValueTrimAtIntersection(line, Line(4, -1, 4, 1), P(1, 0));
  ASSERT_EQ(kept.kind, store::kValueLine);
  ExpectEnds(kept, PointF{4, 0}, PointF{10, 0});
  EXPECT_TRUE(store::ValueIsEmpty(ValueTrimAtIntersection(line, Line(0, 1, 10, 1), P(1, 0))));
}

TEST_F(ValueCut, SharedPointsMoveOnce) {
  // Both lines hold this one point value, so the list reaches it twice. It must move once: a
  // second turn and move would take it from (5, 6) on to (-1, 10).
  const ValueHandle joint = P(1, 0);
  const ValueHandle a = geometry::LineValueFromPoints(P(0, 0), joint);
  const ValueHandle b = geometry::LineValueFromPoints(joint, P(1, 1));
  const ValueHandle list = store::ValueListCombine(a, b);
  PointTransformPass pass;
  EXPECT_TRUE(
      store::testing::SameHandle(ValueListMoveRotate(pass, 1, list, P(0, 0), 90, P(5, 5)), list));
  // Turned 90 degrees about the origin, then moved by (5, 5).
  ExpectAt(joint, 5, 6);
  ExpectEnds(a, PointF{5, 5}, PointF{5, 6});
  ExpectEnds(b, PointF{5, 6}, PointF{4, 6});
  // The pass still knows the points it moved in the list call, so the joint gives 1 here. Calls
  // that share points need the same pass.
  EXPECT_EQ(ValuePointTransformOnce(pass, 1, joint, P(0, 0), 0, P(1, 1)), 1)
      << "already done in this pass";
}

TEST_F(ValueCut, EveryPointOfALongChainMoves) {
  // 700 lines sharing their ends: 701 points, more than any fixed table.
  std::vector<ValueHandle> points;
  for (int k = 0; k <= 700; ++k) points.push_back(P(static_cast<float>(k), 0));
  std::vector<ValueHandle> lines;
  for (int k = 0; k < 700; ++k)
    lines.push_back(geometry::LineValueFromPoints(points[k], points[k + 1]));
  const ValueHandle list = ValueListFromRecords(lines.data(), 700);
  ASSERT_EQ(store::ValueCount(list), 700);
  // No pass is handed over here, yet the 699 inner joints, each held by two lines, must still move
  // once; a second move would leave y at 6.
  ValueListMoveRotate(1, list, P(0, 0), 0, P(0, 3));
  for (int k = 0; k <= 700; k += 50) {
    SCOPED_TRACE(k);
    ExpectAt(points[k], static_cast<float>(k), 3);
  }
  ExpectAt(points[700], 700, 3);
  // Mirroring a shared joint twice would bring it back to y = 3, so -3 shows it was mirrored once.
  ValueListMirror(list, Line(0, 0, 1, 0));
  ExpectAt(points[650], 650, -3);
}

TEST_F(ValueCut, MirrorLeavesPolylinesAlone) {
  const ValueHandle poly =
      geometry::PolylineValueMake(store::ValueListCombine(P(0, 1), P(2, 1), P(2, 3)));
  const ValueHandle line = Line(0, 1, 4, 1);
  const ValueHandle curve = Curve({{0, 2}, {1, 3}, {2, 2}});
  ValueListMirror(store::ValueListCombine(poly, line, curve), Line(0, 0, 1, 0));
  // A mirrored corner would be at (2, -3).
  ExpectAt(ValueHeldHandle(poly, 3), 2, 3);
  ExpectEnds(line, PointF{0, -1}, PointF{4, -1});
  ExpectAt(ValueHeldHandle(curve, 2), 1, -3);
}

}  // namespace
}  // namespace geometry::testing
