// Element-value queries: point along, mid point, foot, pick point,
// perpendicular and intersection of free values.
#include <cmath>
#include <vector>

#include "geometry/values/value_access.h"
#include "store/tests/value_test_support.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_queries.h"

namespace store::testing {
namespace {

using namespace geometry;

// Feeds free values straight into the element queries and compares the answers with points worked
// out by hand. The static helpers build lines, circles and curves, and ExpectAt decodes a point
// value before comparing it within a tolerance. Many queries take a near or reference point, which
// chooses between several possible answers, and an empty value stands both for no reference and
// for no answer. Some tests compare handles instead of coordinates, because whether an answer
// shares its point with the input matters as much as where it lies. The crossing is checked both
// as a value query and on decoded geometry, and the two must agree exactly.
class ValueQueries : public ValueHeapTest {
 public:
  static ValueHandle Line(float x1, float y1, float x2, float y2) {
    return LineValueFromCoords(x1, y1, x2, y2);
  }
  static ValueHandle Circle(float cx, float cy, float r) {
    // The record holds the centre, the radius and two further values. With both of those zero the
    // tests treat the arc as a full circle, crossed for example at both (-2, 0) and (2, 0).
    const float rec[5] = {cx, cy, r, 0, 0};
    return ValueFromGeometry(kValueArc, rec);
  }
  static ValueHandle Curve(const std::vector<geometry::PointF>& points) {
    std::vector<geometry::PointF> buf = points;
    // The buffer ends with one zero pair beyond the points, while the count passed on covers the
    // points only.
    buf.push_back({0, 0});
    return ValueFromArrays(kValueCurve, static_cast<int16_t>(points.size()), buf.data());
  }
  static void ExpectAt(ValueHandle v, float x, float y, float tol = 1e-4f) {
    geometry::PointF p;
    // A failed ASSERT leaves only this helper, so p is not read without a value, but the calling
    // test carries on.
    ASSERT_TRUE(geometry::ValuePointGet(v, p)) << "not a point value (kind " << v.kind << ")";
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
  }
};

TEST_F(ValueQueries, PointAlongMeasuresFromTheEndNearerTheReference) {
  const ValueHandle line = Line(0, 0, 10, 0);
  // The reference (9, 1) is nearer to (10, 0) than to (0, 0), so distance 3 is measured back from
  // the far end: 10 - 3 = 7. Without a reference the same distance gives 3. Distances are not
  // clamped, so 12 lands beyond the end.
  struct Case {
    float distance;
    bool withReference;
    float rx, ry, x, y;
  } cases[] = {
      {3, true, 9, 1, 7, 0},     // from the far end
      {3, false, 0, 0, 3, 0},    // no reference: from the first point
      {-2, false, 0, 0, -2, 0},  // a negative distance extends the line
      {12, false, 0, 0, 12, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    const ValueHandle ref = c.withReference ? PointValueMake(c.rx, c.ry) : ValueEmpty();
    ExpectAt(ElementPointAlong(line, c.distance, ref), c.x, c.y);
  }
  // A reference that is not a point counts as none.
  ExpectAt(ElementPointAlong(line, 3, Line(9, 0, 10, 0)), 3, 0);
  // An arc: a quarter of the unit circle from (1, 0).
  ExpectAt(ElementPointAlong(Circle(0, 0, 1), static_cast<float>(M_PI / 2), PointValueMake(1, 0)),
           0, 1);
  EXPECT_TRUE(ValueIsEmpty(ElementPointAlong(ValueNumberMake(3), 1, ValueEmpty())));
}

TEST_F(ValueQueries, PointAlongAPolylinePicksTheFirstOfEquallyNearVertices) {
  const ValueHandle list =
      ValueListCombine(PointValueMake(0, 0), PointValueMake(4, 0), PointValueMake(4, 4));
  const ValueHandle poly = PolylineValueMake(list);
  ASSERT_EQ(poly.kind, kValuePolyline);
  // The reference (2, 0) is 2 away from both (0, 0) and (4, 0), and the earlier vertex wins. The
  // distance plays no part on a polyline: 99 still answers with a vertex.
  ExpectAt(ElementPointAlong(poly, 99, PointValueMake(2, 0)), 0, 0);
  ExpectAt(ElementPointAlong(poly, 0, PointValueMake(4, 3)), 4, 4);
}

TEST_F(ValueQueries, MidPointsByKind) {
  // A circle answers with its centre, not with a point on its outline.
  ExpectAt(ElementMidPoint(Circle(3, 4, 2)), 3, 4);
  ExpectAt(ElementMidPoint(Line(0, 0, 10, 4)), 5, 2);
  ExpectAt(ElementMidPoint(PointValueMake(1, 2)), 1, 2);
  // A symmetric curve has its middle on the axis of symmetry.
  const ValueHandle curve = Curve({{0, 0}, {5, 3}, {10, 0}});
  geometry::PointF p;
  ASSERT_TRUE(geometry::ValuePointGet(ElementMidPoint(curve), p));
  EXPECT_NEAR(p.x, 5, 1e-3);
  // The curve passes through (5, 3), so its middle must lie close to that height; the bound leaves
  // room for how the middle is computed.
  EXPECT_GT(p.y, 2.5);
  EXPECT_TRUE(ValueIsEmpty(ElementMidPoint(ValueEmpty())));
}

TEST_F(ValueQueries, FootPointAndPerpendicular) {
  const ValueHandle line = Line(0, 0, 10, 0);
  // The perpendicular runs from the point, turned counter-clockwise, as long as the line.
  const ValueHandle perp = ElementPerpendicular(PointValueMake(2, 5), line);
  ASSERT_EQ(perp.kind, kValueLine);
  ValueHandle ends[2] = {geometry::ValueHeldHandle(perp, 1), geometry::ValueHeldHandle(perp, 2)};
  ExpectAt(ends[0], 2, 5);
  ExpectAt(ends[1], 2, 15);

  ExpectAt(ElementFootPoint(line, PointValueMake(2, 5), PointValueMake(2, 5)), 2, 0);
  // On a circle, the foot nearest the near point.
  ExpectAt(ElementFootPoint(Circle(0, 0, 2), PointValueMake(3, 0), PointValueMake(3, 0)), 2, 0);
  // On a point element the near value comes back unchanged, whatever it is.
  const ValueHandle near = PointValueMake(7, 7);
  // Handles are compared, not coordinates: the answer must be the near value itself, and the point
  // (2, 2) has no influence.
  EXPECT_TRUE(SameHandle(ElementFootPoint(PointValueMake(1, 1), PointValueMake(2, 2), near), near));

  // For a circle the line starts at the centre (1, 0), whereas for a line element it starts at the
  // given point.
  const ValueHandle radial = ElementPerpendicular(PointValueMake(5, 0), Circle(1, 0, 2));
  ASSERT_EQ(radial.kind, kValueLine);
  ExpectAt(geometry::ValueHeldHandle(radial, 1), 1, 0);
  EXPECT_TRUE(ValueIsEmpty(ElementPerpendicular(PointValueMake(1, 1), PointValueMake(2, 2))));
}

TEST_F(ValueQueries, PickPointOfALineIsItsSharedStartPoint) {
  // The line is built from these two handles and holds them, so its pick point can be the very
  // handle a and not an equal copy.
  const ValueHandle a = PointValueMake(1, 1), b = PointValueMake(5, 1);
  const ValueHandle line = LineValueFromPoints(a, b);
  const ValueHandle pick = ValuePickPoint(line);
  EXPECT_TRUE(SameHandle(pick, a));
  EXPECT_TRUE(SameHandle(ValuePickPoint(a), a));
  EXPECT_TRUE(ValueIsEmpty(ValuePickPoint(ValueNumberMake(2))));
  // A reference gives a new point at its world pick point.
  const ValueRecord head = ValueRecordFromShorts(kValueElementRef, 10, 20, 3);
  const ValueRecord where = ValueRecordFromPoint(4.5f, 6.5f);
  // The reference takes two records laid end to end, the head first and then its world point. The
  // 2 passed to ValueAppend counts these records, so it must change with them.
  std::vector<uint8_t> recs(head.begin(), head.end());
  recs.insert(recs.end(), where.begin(), where.end());
  ExpectAt(ValuePickPoint(ValueAppend(kValueElementRef, 1, 1, recs.data(), 2)), 4.5f, 6.5f);
}

TEST_F(ValueQueries, IntersectionsByKind) {
  // The near point matters only where there are several crossings. For the tie, (0, 3) is equally
  // far from (-2, 0) and (2, 0), so the result depends on the order in which the crossings are
  // found. Parallel lines answer only when they share an end, here across a gap of 0.0005. With a
  // point as either operand the point itself is the answer, even when it lies off the other
  // element.
  struct Case {
    const char* name;
    ValueHandle a, b;
    float nx, ny;
    bool found;
    float x, y;
    bool onlyY = false;  // only the line the crossing lies on is known
  };
  const Case cases[] = {
      {"crossing lines", Line(0, 0, 10, 0), Line(4, -1, 4, 5), 0, 0, true, 4, 0},
      {"extensions cross", Line(0, 0, 1, 0), Line(4, 1, 4, 5), 0, 0, true, 4, 0},
      {"parallel lines sharing an end", Line(0, 0, 5, 0), Line(5.0005f, 0, 9, 0), 0, 0, true, 5, 0},
      {"parallel separate lines", Line(0, 0, 5, 0), Line(0, 1, 5, 1), 0, 0, false, 0, 0},
      {"line and circle, near the left", Line(-5, 0, 5, 0), Circle(0, 0, 2), -3, 0, true, -2, 0},
      {"line and circle, near the right", Line(-5, 0, 5, 0), Circle(0, 0, 2), 3, 1, true, 2, 0},
      {"tie: the second crossing found", Line(-5, 0, 5, 0), Circle(0, 0, 2), 0, 3, true, -2, 0},
      {"circle and line", Circle(0, 0, 2), Line(-5, 0, 5, 0), 3, 0, true, 2, 0},
      {"separate circles", Circle(0, 0, 1), Circle(5, 0, 1), 0, 0, false, 0, 0},
      {"point and line", PointValueMake(3, 3), Line(0, 0, 1, 0), 0, 0, true, 3, 3},
      {"line and point", Line(0, 0, 1, 0), PointValueMake(3, 3), 0, 0, true, 3, 3},
      {"curve and line", Curve({{0, -2}, {0.5f, 0}, {0, 2}}), Line(-5, 1, 5, 1), 0, 1, true, 0, 1,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ValueHandle r = ElementIntersection(c.a, c.b, PointValueMake(c.nx, c.ny));
    if (!c.found) {
      EXPECT_TRUE(ValueIsEmpty(r));
      continue;
    }
    // The curve meets y = 1 at an x that is not worked out here, so only the height is checked.
    if (c.onlyY) {
      geometry::PointF p;
      ASSERT_TRUE(geometry::ValuePointGet(r, p));
      EXPECT_NEAR(p.y, c.y, 1e-3);
      continue;
    }
    // This tolerance is wider than the 0.0005 gap between the nearly shared ends, so either end
    // would pass as x = 5.
    ExpectAt(r, c.x, c.y, 2e-3f);
  }
}

TEST_F(ValueQueries, IntersectionOfNotchMarksUsesTheirBar) {
  // The first two points are the bar, from (2, -1) to (2, 1), which meets the x axis at (2, 0).
  const geometry::PointF mark[5] = {{2, -1}, {2, 1}, {0, 0}, {0, 0}, {0, 0}};
  const ValueHandle notch = ValueFromArrays(kValueNotchMark, 5, mark);
  ExpectAt(ElementIntersection(notch, Line(0, 0, 10, 0), ValueEmpty()), 2, 0);
}

// The crossing worked out on decoded geometry answers as the value form,
// float for float, for every pairing of kinds.
TEST_F(ValueQueries, DecodedCrossingAnswersAsTheValueForm) {
  const geometry::PointF bar[5] = {{2, -1}, {2.5f, 1}, {0, 0}, {0, 0}, {0, 0}};
  const ValueHandle notch = ValueFromArrays(kValueNotchMark, 5, bar);
  const ValueHandle curve = Curve({{0, -2}, {0.5f, 0}, {0, 2}});
  // The expected kind tells how far the decoded step gets by itself. Both parallel cases report
  // kCrossingEnds, whether or not an end is shared, because that is settled later by comparing
  // ends. A point operand reports kCrossingValues, and a number kCrossingNone.
  struct Case {
    const char* name;
    ValueHandle a, b;
    float nx, ny;
    int16_t kind;
  };
  const Case cases[] = {
      {"crossing lines", Line(0, 0, 10, 0.3f), Line(4, -1, 4.2f, 5), 0, 0, kCrossingPoint},
      {"parallel lines sharing an end", Line(0, 0, 5, 0), Line(5.0005f, 0, 9, 0), 0, 0,
       kCrossingEnds},
      {"parallel separate lines", Line(0, 0, 5, 0), Line(0, 1, 5, 1), 0, 0, kCrossingEnds},
      {"line and circle", Line(-5, 0.1f, 5, 0.2f), Circle(0, 0, 2), 3, 1, kCrossingPoint},
      {"circle and line", Circle(0, 0, 2), Line(-5, 0.1f, 5, 0.2f), -3, 0, kCrossingPoint},
      {"two circles", Circle(0, 0, 2), Circle(3, 0.5f, 2), 1, 3, kCrossingPoint},
      {"curve and line", curve, Line(-5, 1, 5, 1.1f), 0, 1, kCrossingPoint},
      {"line and curve", Line(-5, 1, 5, 1.1f), curve, 0, 1, kCrossingPoint},
      {"notch mark and line", notch, Line(0, 0, 10, 0.1f), 0, 0, kCrossingPoint},
      {"line and notch mark", Line(0, 0, 10, 0.1f), notch, 0, 0, kCrossingPoint},
      {"point and line", PointValueMake(3, 3), Line(0, 0, 1, 0), 0, 0, kCrossingValues},
      {"line and point", Line(0, 0, 1, 0), PointValueMake(3, 3), 0, 0, kCrossingValues},
      {"number and line", ValueNumberMake(2), Line(0, 0, 1, 0), 0, 0, kCrossingNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const geometry::ValueGeom ga = ValueGeomGet(c.a), gb = ValueGeomGet(c.b);
    const geometry::PointF near{c.nx, c.ny};
    geometry::PointF p{}, q{};
    EXPECT_EQ(ElementCrossingDecoded(ga, gb, near, p), c.kind);
    const ValueHandle byValue = ElementIntersection(c.a, c.b, PointValueMake(c.nx, c.ny));
    // The null arguments leave the ends to be taken from the elements themselves; the last check
    // of this test hands them in instead.
    const bool found = ElementIntersectionPointDecoded(c.a, ga, nullptr, c.b, gb, nullptr, near, q);
    ASSERT_EQ(found, !ValueIsEmpty(byValue));
    if (!found) continue;
    geometry::PointF v{};
    ASSERT_TRUE(geometry::ValuePointGet(byValue, v));
    // Exact equality is intended: both forms must give the same floats, so a change to the
    // arithmetic of one has to be made in the other as well.
    EXPECT_EQ(q.x, v.x);
    EXPECT_EQ(q.y, v.y);
  }
  // Ends handed in are the ones the shared-end check reads.
  const geometry::PointF ends[2] = {{0, 1}, {-3, 1}};
  const ValueHandle a = Line(0, 0, 5, 0), b = Line(0, 1, 5, 1);
  geometry::PointF p{};
  ASSERT_TRUE(ElementIntersectionPointDecoded(a, ValueGeomGet(a), ends, b, ValueGeomGet(b), nullptr,
                                              {0, 0}, p));
  EXPECT_EQ(p.x, 0.0f);
  EXPECT_EQ(p.y, 1.0f);
}

TEST_F(ValueQueries, PickPrefersASharedEndNearThePick) {
  // A line and an arc that meet end to end at (10, 0) and cross again at (4, 0).
  const ValueHandle line = Line(0, 0, 10, 0);
  // The arc has its centre at (7, 0) and radius 3, which puts both of its ends on the line.
  const ValueHandle arc =
      ArcValueThrough3Points(PointValueMake(10, 0), PointValueMake(7, 3), PointValueMake(4, 0));
  ASSERT_EQ(arc.kind, kValueArc);
  // The pick is 0.005 from the shared end, so that end is taken. The next pick lies about 0.22
  // from (4, 0) and far from the shared end, so it gets the other crossing.
  ExpectAt(ElementIntersectionPick(line, arc, PointValueMake(9.995f, 0)), 10, 0);
  ExpectAt(ElementIntersectionPick(line, arc, PointValueMake(4.2f, 0.1f)), 4, 0, 2e-3f);
  // Picked 25 units from the crossing: nothing; 10 units: the crossing.
  const ValueHandle e = Line(0, 0, 1, 0), f = Line(4, 1, 4, 2);
  EXPECT_TRUE(ValueIsEmpty(ElementIntersectionPick(e, f, PointValueMake(4, 25))));
  ExpectAt(ElementIntersectionPick(e, f, PointValueMake(4, 10)), 4, 0);
  // Without a pick the shared end is taken.
  ExpectAt(ElementIntersectionPick(line, arc, ValueEmpty()), 10, 0);
}

TEST_F(ValueQueries, PickAnswerIsACopyOfTheSharedEnd) {
  // Both lines hold this one handle, as the end of a and the start of b. An answer that handed it
  // out would let a later change to the point move both lines.
  const ValueHandle joint = PointValueMake(5, 0);
  const ValueHandle a = LineValueFromPoints(PointValueMake(0, 0), joint);
  const ValueHandle b = LineValueFromPoints(joint, PointValueMake(5, 5));
  const ValueHandle r = ElementIntersectionPick(a, b, PointValueMake(5, 0.002f));
  ExpectAt(r, 5, 0);
  EXPECT_FALSE(SameHandle(r, joint)) << "changing the answer must not move the lines";
}

}  // namespace
}  // namespace store::testing
