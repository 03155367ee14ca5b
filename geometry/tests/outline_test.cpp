// Outline values: the element queries that reach an outline segment by
// segment, the 30-point and 100-segment limits, and the point-list helpers
// of the outline makers.
#include "geometry/outlines/outline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/tests/value_geom_fixture.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_offsets.h"
#include "geometry/values/value_measure.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_queries.h"

namespace geometry::testing {
namespace {

using store::ValueHandle;

class OutlineTest : public ValueGeomTest {
 protected:
  // An outline value (kind 40) of the given segments.
  static ValueHandle Outline(const std::vector<std::vector<PointF>>& segments) {
    std::vector<int16_t> head;
    int16_t total = 0;
    for (auto& s : segments) total = static_cast<int16_t>(total + s.size());
    head.push_back(total);
    head.push_back(static_cast<int16_t>(segments.size()));
    for (auto& s : segments) head.push_back(static_cast<int16_t>(s.size()));
    head.push_back(0);
    const size_t headRecords = (head.size() * 2 + 7) / 8;
    std::vector<uint8_t> bytes(headRecords * 8, 0);
    for (size_t k = 0; k < head.size(); ++k) {
      bytes[2 * k] = static_cast<uint8_t>(head[k] & 0xFF);
      bytes[2 * k + 1] = static_cast<uint8_t>((static_cast<uint16_t>(head[k]) >> 8) & 0xFF);
    }
    for (auto& s : segments)
      for (PointF p : s) {
        const store::ValueRecord r = store::ValueRecordFromPoint(p.x, p.y);
        bytes.insert(bytes.end(), r.begin(), r.end());
      }
    const int records = static_cast<int>(bytes.size() / 8);
    return store::ValueAppend(store::kValueOutline, 0, static_cast<int16_t>(records), bytes.data(),
                              records);
  }

  static ValueHandle Square() {
    return Outline(
        {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {0, 10}}, {{0, 10}, {0, 0}}});
  }
};

TEST_F(OutlineTest, ElementQueriesReachTheSegments) {
  const ValueHandle square = Square();
  EXPECT_NEAR(ValueLength(square), 40, 1e-4);
  ExpectAt(geometry::ElementMidPoint(square), 5, 5);
  ExpectAt(geometry::ElementPointAlong(square, 0, P(9, 1)), 10, 0);  // the nearest segment start
  ExpectAt(geometry::ElementFootPoint(square, P(5, 2), P(5, 2)), 5, 0);
  ExpectAt(geometry::ElementIntersection(square, Line(5, -5, 5, 15), P(5, 9)), 5, 10);
  ExpectAt(geometry::ElementIntersection(Line(5, -5, 5, 15), square, P(5, 1)), 5, 0);
  int16_t segment = -1;
  EXPECT_EQ(OutlineNearestSegment(square, P(10.5f, 9), segment),
            4);  // nearest point (10, 10), first in segment 2
  EXPECT_EQ(segment, 2);
  EXPECT_EQ(OutlineNearestSegment(Line(0, 0, 1, 1), P(9, 5), segment), 0);
  EXPECT_EQ(segment, 0);
  ExpectEnds(OutlineSegmentValue(square, 3), PointF{10, 10}, PointF{0, 10});
  for (int16_t k : {0, 5}) EXPECT_TRUE(store::ValueIsEmpty(OutlineSegmentValue(square, k))) << k;
}

TEST_F(OutlineTest, LongSegmentsAndManySegments) {
  // A segment of 40 points takes part with its first 30; the next
  // segment's points are still read from their place.
  std::vector<PointF> wavy;
  for (int k = 0; k < 40; ++k) wavy.push_back(PointF{static_cast<float>(k), 0});
  const ValueHandle outline = Outline({wavy, {{100, 0}, {100, 10}}});
  const ValueGeom first = ValueGeomGet(OutlineSegmentValue(outline, 1));
  EXPECT_EQ(first.kind, store::kValueCurve);
  EXPECT_EQ(first.count(), 30);
  ExpectEnds(OutlineSegmentValue(outline, 2), PointF{100, 0}, PointF{100, 10});
  // 120 segments: only the first 100 starts count, the last point not.
  std::vector<std::vector<PointF>> many;
  for (int s = 0; s < 120; ++s)
    many.push_back({{static_cast<float>(s), 0}, {static_cast<float>(s), 0.5f}});
  const ValueHandle fan = Outline(many);
  ExpectAt(geometry::ElementPointAlong(fan, 0, P(200, 0.5f)), 99, 0);
  // With fewer segments the last point takes part.
  many.resize(50);
  ExpectAt(geometry::ElementPointAlong(Outline(many), 0, P(200, 0.5f)), 49, 0.5f);
}

TEST_F(OutlineTest, MakersOrderAndTrimChains) {
  // Two items stay as they are even when they do not touch.
  const ValueHandle apart =
      ValueListFromRecords(std::vector<ValueHandle>{Line(0, 0, 1, 0), Line(5, 5, 6, 6)}.data(), 2);
  EXPECT_EQ(ListChainOrder(apart).first, apart.first);
  // Three items are put into a run, each keeping its direction.
  std::vector<ValueHandle> mixed{Line(0, 0, 10, 0), Line(10, 10, 0, 10), Line(10, 0, 10, 10)};
  const ValueHandle ordered = ListChainOrder(ValueListFromRecords(mixed.data(), 3));
  ExpectEnds(store::ValueListItems(ordered, 2, 2), PointF{10, 0}, PointF{10, 10});
  ExpectEnds(store::ValueListItems(ordered, 3, 3), PointF{10, 10}, PointF{0, 10});
  // A closed square of sides drawn past the corners is trimmed at them.
  std::vector<ValueHandle> sides{Line(-1, 0, 11, 0), Line(10, -1, 10, 11), Line(11, 10, -1, 10),
                                 Line(0, 11, 0, -1)};
  const ValueHandle trimmed =
      ChainTrimToJunctions(ValueListFromRecords(sides.data(), 4), store::ValueEmpty(), 1);
  ASSERT_EQ(store::ValueCount(trimmed), 4);
  ExpectEnds(store::ValueListItems(trimmed, 1, 1), PointF{0, 0}, PointF{10, 0});
  ExpectEnds(store::ValueListItems(trimmed, 4, 4), PointF{0, 10}, PointF{0, 0});
  // A and B between the same two through-points: a line from A to B.
  const PointF curve[3] = {{0, 0}, {10, 0}, {20, 0}};
  const ValueHandle part =
      CurvePartBetweenAppend(store::ValueEmpty(), curve, 3, PointF{2, 0}, PointF{4, 0});
  ASSERT_EQ(store::ValueCount(part), 1);
  ExpectEnds(store::ValueListItems(part, 1, 1), PointF{2, 0}, PointF{4, 0});
  // Equal ends with no through-point between them: there is no part.
  EXPECT_TRUE(store::ValueIsEmpty(
      CurvePartBetweenAppend(store::ValueEmpty(), curve, 3, PointF{2, 0}, PointF{2, 0})));
  const ValueHandle kept = CurvePartBetweenAppend(store::ValueListCombine(Line(0, 5, 1, 5)), curve,
                                                  3, PointF{2, 0}, PointF{2, 0});
  EXPECT_EQ(store::ValueCount(kept), 1);
}

TEST_F(OutlineTest, AnOpenChainStartsFromTheJunctionNearTheFirstItemsEnd) {
  // The line (0,0)-(12,0) meets the circle of the arc (centre (10,0), radius
  // 6, from 100 to 120 degrees) at (4,0) and (16,0). The first item's end
  // nearer the arc is (12,0), so the first junction is (16,0) and the chain
  // starts at the line's far end from it, (0,0). (The arc's end nearer the
  // line lies nearer (4,0): taking the junction from the second item first
  // would start the chain at (12,0).)
  auto on = [](float degrees) {
    const double a = degrees * kPi / 180.0;
    return P(static_cast<float>(10.0 + 6.0 * std::cos(a)), static_cast<float>(6.0 * std::sin(a)));
  };
  const std::vector<ValueHandle> items{Line(0, 0, 12, 0),
                                       geometry::ArcValueThrough3Points(on(100), on(110), on(120))};
  const ValueHandle trimmed =
      ChainTrimToJunctions(ValueListFromRecords(items.data(), 2), store::ValueEmpty(), 0);
  ASSERT_EQ(store::ValueCount(trimmed), 1) << "the arc adds no part";
  ExpectEnds(store::ValueListItems(trimmed, 1, 1), PointF{0, 0}, PointF{16, 0}, 1e-3f);
}

TEST_F(OutlineTest, CollectAndResampleLists) {
  ValueHandle mean;
  EXPECT_TRUE(store::ValueIsEmpty(
      ListLinesCurvesCollect(store::ValueListCombine(Line(0, 0, 1, 0)), &mean)));
  const ValueHandle two = ListLinesCurvesCollect(
      store::ValueListCombine(Line(0, 0, 1, 0), store::ValueNumberMake(3), Line(4, 2, 5, 5)),
      &mean);
  EXPECT_EQ(store::ValueCount(two), 2);  // the number is left out
  ExpectAt(mean, 2, 1);
  const ValueHandle resampled = ListCurvesResample(
      store::ValueListCombine(Curve({{0, 0}, {10, 0}, {20, 0}}, PointF{2, 3}), Line(0, 0, 1, 0)));
  ASSERT_EQ(store::ValueCount(resampled), 2);
  const ValueGeom g = ValueGeomGet(store::ValueListItems(resampled, 1, 1));
  ASSERT_EQ(g.kind, store::kValueCurve);
  EXPECT_EQ(g.point(g.count()).x, 0);  // untrimmed now
  EXPECT_NEAR(g.point(0).x, 2, 1e-3);
}

TEST(OutlineHelpersTest, ThinNearestAndGap) {
  std::vector<PointF> pts;
  for (int k = 0; k < 20; ++k) pts.push_back(PointF{static_cast<float>(k), 0});
  pts.push_back(PointF{7, 7});
  ASSERT_EQ(CurvePointsThin(20, pts.data()), 15);
  EXPECT_EQ(pts[0].x, 0);
  EXPECT_EQ(pts[14].x, 19);
  EXPECT_EQ(pts[15].x, 0);  // the trim pair
  EXPECT_EQ(pts[15].y, 0);
  const PointF three[3] = {{0, 0}, {5, 0}, {5, 0}};
  EXPECT_EQ(PointNearestIndex(PointF{6, 0}, three, 3), 1);  // the first of equally near points
  EXPECT_EQ(PointNearestIndex(PointF{6, 0}, three, 1), 0);
  EXPECT_EQ(PointNearestIndex(PointF{6, 0}, three, 0), -1);
  EXPECT_FLOAT_EQ(PointGap(PointF{0, 0}, PointF{3, 4}), 5);
}

}  // namespace
}  // namespace geometry::testing
