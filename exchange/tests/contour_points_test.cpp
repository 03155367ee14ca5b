// The point lists of the export: the point counts of arcs, a lone circle
// walked against its sign, the corner join of near and gapped ends, the
// 128-point limit, entries without points passed over; notch marks found
// once at a vertex, merged when near, rejected when too shallow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "exchange/export/contour_points.h"
#include "exchange/export/export_settings.h"
#include "exchange/tests/exchange_test_support.h"
#include "geometry/curves/curve.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"

namespace exchange {
namespace {

using geometry::PointF;

class ContourPointsTest : public exchangetest::ExchangeStoreTest {
 protected:
  int16_t Store(int16_t kind, std::vector<float> rec, int16_t colour = 7, int16_t lineKind = 1) {
    rec.resize(store::kElementRecFloats);
    int16_t aux[store::kElementAuxShorts] = {};
    int16_t attrs[store::kAttrCount] = {1, colour, 1, lineKind, 1, 0};
    int16_t made = 0;
    EXPECT_EQ(store::ElementStore(1, kind, attrs, rec.data(), aux, &made), 0);
    return made;
  }
  int16_t Line(float x1, float y1, float x2, float y2) {
    return Store(store::kKindLine, {x1, y1, x2, y2});
  }
  int16_t Arc(float cx, float cy, float r, float start, float end) {
    return Store(store::kKindArc, {cx, cy, r, start, end});
  }
  ContourPoints Lists(std::vector<int16_t> elements) {
    ContourPoints c;
    c.elements = std::move(elements);
    ElementsToPointLists(settings, c);
    return c;
  }
  // The square (0,0)-(10,0)-(10,10)-(0,10), walked counter-clockwise.
  SizeContours Square() {
    SizeContours size;
    size.outerStatus = 0;
    size.outer =
        Lists({Line(0, 0, 10, 0), Line(10, 0, 10, 10), Line(10, 10, 0, 10), Line(0, 10, 0, 0)});
    return size;
  }
  static DxfNotchMark Mark(PointF a, PointF b) {
    DxfNotchMark m;
    m.line[0] = a;
    m.line[1] = b;
    m.position = b;
    return m;
  }

  PointListSettings settings;
};

void ExpectAt(PointF p, float x, float y, float tolerance = 1e-4f) {
  EXPECT_NEAR(p.x, x, tolerance);
  EXPECT_NEAR(p.y, y, tolerance);
}

TEST_F(ContourPointsTest, ArcsGetTheirPointCountsBySweep) {
  struct Case {
    float start, end;
    int32_t count;
  };
  const Case cases[] = {{0, 90, 4},   {0, 91, 7},   {0, 0, 13},   {0, 180, 7},
                        {0, 181, 10}, {0, 271, 13}, {350, 80, 4}, {350, 81, 7}};
  for (const Case& c : cases) {
    // With a line before it the arc keeps its own direction.
    const int16_t arc = Arc(0, 0, 2, c.start, c.end);
    const float rad = c.start * 3.14159265f / 180;
    const ContourPoints lists =
        Lists({Line(2 * std::cos(rad) + 5, 2 * std::sin(rad), 2 * std::cos(rad), 2 * std::sin(rad)),
               arc});
    ASSERT_EQ(lists.entries.size(), 2u);
    const DxfContourEntry& e = lists.entries[1];
    EXPECT_EQ(e.count, c.count) << c.start << " to " << c.end;
    ExpectAt(e.points[0], 2 * std::cos(rad), 2 * std::sin(rad), 1e-3f);
    // Every point lies on the circle, in turn from the start angle.
    for (int i = 0; i < e.count; ++i)
      EXPECT_NEAR(std::hypot(e.points[i].x, e.points[i].y), 2.0f, 1e-4f) << i;
  }
}

// The fit refines the keys against the dense points: a chord that the
// dense points leave by 0.01 or more gains the point farthest from it, and
// the fitted list (dense points) replaces the keys when it holds at least as
// many points as they do and fewer than the dense list.
TEST_F(ContourPointsTest, PointListFitRefinesTheKeysAgainstTheDensePoints) {
  std::vector<PointF> bump;  // (0,0) .. (8,0) with (4,1) standing off
  for (int i = 0; i <= 8; ++i) bump.push_back(PointF{float(i), i == 4 ? 1.0f : 0.0f});
  std::vector<PointF> straight;
  for (int i = 0; i <= 8; ++i) straight.push_back(PointF{float(i), 0});
  // A quarter of the circle of radius 10, laid in four points as the export
  // lays arcs of 90 degrees.
  const float h = 10 * std::sqrt(3.0f) / 2;
  const std::vector<PointF> arc = {{10, 0}, {h, 5}, {5, h}, {0, 10}};
  struct Case {
    const char* what;
    std::vector<PointF> dense, keys, fitted;
  } cases[] = {
      // Keys 0, 2, 3, 6, 8: the chord 3-6 is left by (4, 1) by 1, then the
      // chord (4,1)-(6,0) by (5,0) by 1/sqrt(5); the other chords hold.
      {"a curve with a bump between its keys",
       bump,
       {{0, 0}, {2, 0}, {3, 0}, {6, 0}, {8, 0}},
       {{0, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 0}, {6, 0}, {8, 0}}},
      // Five keys just off five dense points: five fitted points, as many
      // as the keys, and they lie on the dense points.
      {"as many fitted points as keys",
       straight,
       {{0, 0.002f}, {2, 0.002f}, {4, 0.002f}, {6, 0.002f}, {8, 0.002f}},
       {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}}},
      {"three keys stay", bump, {{0, 0}, {3, 0}, {8, 0}}, {{0, 0}, {3, 0}, {8, 0}}},
      {"an arc's points are its dense and its chosen points", arc, arc, arc},
  };
  for (Case& c : cases) {
    std::vector<PointF> keys = c.keys;
    PointListFit(settings, c.dense, keys);
    ASSERT_EQ(keys.size(), c.fitted.size()) << c.what;
    for (size_t i = 0; i < keys.size(); ++i) ExpectAt(keys[i], c.fitted[i].x, c.fitted[i].y);
  }
}

// The points of a curve lie on the curve as drawn (expanded finely), start
// and end at its ends, and follow its sign.
TEST_F(ContourPointsTest, CurvePointsLieOnTheCurve) {
  std::vector<float> rec = {0, 0, 4, 3, 8, 3.5f, 12, 0, 0, 0};
  rec.resize(store::kElementRecFloats);
  int16_t aux[store::kElementAuxShorts] = {4};
  int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 1, 0};
  int16_t curve = 0;
  ASSERT_EQ(store::ElementStore(1, store::kKindCurve, attrs, rec.data(), aux, &curve), 0);
  geometry::CurveSmoothLevelSet(3);
  std::vector<PointF> drawn(geometry::kCurveExpandCapacity);
  int n = 0;
  ASSERT_EQ(geometry::CurveExpand(reinterpret_cast<const PointF*>(rec.data()), 4, drawn.data(),
                                  geometry::kCurveExpandCapacity, n),
            0);
  drawn.resize(static_cast<size_t>(n));
  for (const int16_t fine : {int16_t{1}, int16_t{2}}) {
    settings.curveFine = fine;
    for (const int16_t sign : {int16_t{1}, int16_t{-1}}) {
      // A line goes on from where the walk leaves the curve.
      const float end = sign > 0 ? 12.0f : 0.0f;
      const ContourPoints c = Lists({static_cast<int16_t>(sign * curve), Line(end, 0, end, -5)});
      const DxfContourEntry& e = c.entries[0];
      ASSERT_GE(e.count, 3);
      ASSERT_LE(e.count, kEntryPointMax);
      ExpectAt(e.points[sign > 0 ? 0 : e.count - 1], 0, 0, 1e-3f);
      for (int i = 1; i + 1 < e.count; ++i) {
        double nearest = 1e9;
        for (size_t k = 0; k + 1 < drawn.size(); ++k) {
          const PointF a = drawn[k], b = drawn[k + 1];
          const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
          double t =
              len2 > 0 ? ((e.points[i].x - a.x) * dx + (e.points[i].y - a.y) * dy) / len2 : 0;
          t = std::clamp(t, 0.0, 1.0);
          nearest = std::min(
              nearest, std::hypot(a.x + t * dx - e.points[i].x, a.y + t * dy - e.points[i].y));
        }
        EXPECT_LT(nearest, 0.01) << "fine " << fine << " sign " << sign << " point " << i;
      }
    }
  }
}

TEST_F(ContourPointsTest, ALoneCircleIsWalkedAgainstItsSign) {
  const int16_t circle = Arc(0, 0, 1, 0, 0);
  const ContourPoints plus = Lists({circle});
  ASSERT_EQ(plus.entries[0].count, 13);
  ExpectAt(plus.entries[0].points[0], 1, 0);
  ExpectAt(plus.entries[0].points[1], std::cos(0.5236f), -std::sin(0.5236f));  // clockwise
  const ContourPoints minus = Lists({static_cast<int16_t>(-circle)});
  ExpectAt(minus.entries[0].points[1], std::cos(0.5236f), std::sin(0.5236f));
}

TEST_F(ContourPointsTest, NearEndsMoveOntoTheLaterStartAndGappedEndsMeetAtACorner) {
  settings.joinTolerance = 0.01f;
  // 0.0005 apart: the earlier end moves onto the later start.
  ContourPoints c = Lists({Line(0, 0, 10, 0), Line(10, 0.0005f, 10, 10)});
  ExpectAt(c.entries[0].points[1], 10, 0.0005f, 1e-6f);
  ExpectAt(c.entries[1].points[0], 10, 0.0005f, 1e-6f);
  // 0.01 apart: the earlier line reaches the later line's line at (10, 0),
  // which is near enough to the later start to need no extra point.
  c = Lists({Line(0, 0, 10, 0), Line(10, 0.01f, 10, 10)});
  EXPECT_EQ(c.entries[0].count, 2);
  EXPECT_EQ(c.entries[1].count, 2);
  ExpectAt(c.entries[0].points[1], 10, 0);
  ExpectAt(c.entries[1].points[0], 10, 0);
  // Neither reaches the other and their lines meet far from both: the
  // corner is the midpoint, and each end gains it as a point of its own.
  c = Lists({Line(0, 0, 10, 0), Line(10.5f, 0.5f, 10.5f, 10)});
  ASSERT_EQ(c.entries[0].count, 3);
  ASSERT_EQ(c.entries[1].count, 3);
  ExpectAt(c.entries[0].points[1], 10, 0);
  ExpectAt(c.entries[0].points[2], 10.25f, 0.25f);
  ExpectAt(c.entries[1].points[0], 10.25f, 0.25f);
  ExpectAt(c.entries[1].points[1], 10.5f, 0.5f);
  EXPECT_FALSE(c.overflow);
}

TEST_F(ContourPointsTest, AFullEntryGainsNoPointAndMarksTheOverflow) {
  ContourPoints c;
  c.elements = {0, 0};
  c.entries.resize(2);
  DxfContourEntry& p = c.entries[0];
  p.count = kEntryPointMax;
  for (int i = 0; i < kEntryPointMax; ++i)
    p.points[i] = PointF{10.0f * i / (kEntryPointMax - 1), 0};
  c.entries[1].count = 2;
  c.entries[1].points[0] = PointF{10.5f, 0.5f};
  c.entries[1].points[1] = PointF{10.5f, 10};
  store::ElementScratchBuffers sc;
  OutlineCornerJoin(settings, c, 1, 0, sc);
  EXPECT_EQ(c.entries[0].count, kEntryPointMax);
  EXPECT_TRUE(c.overflow);
  ExpectAt(c.entries[0].points[kEntryPointMax - 1], 10.25f, 0.25f);
  EXPECT_EQ(c.entries[1].count, 3);
}

TEST_F(ContourPointsTest, AnEntryWithoutPointsIsPassedOver) {
  const int16_t point = Store(store::kKindPoint, {5, 5});
  const ContourPoints c = Lists({Line(0, 0, 10, 0), point, Line(10, 0.0005f, 10, 10)});
  EXPECT_EQ(c.entries[1].count, 0);
  ExpectAt(c.entries[0].points[1], 10, 0.0005f, 1e-6f);
}

TEST_F(ContourPointsTest, LineTypesAndLabelsComeFromTheElement) {
  ExportLabels labels;
  std::memcpy(labels.labels[2], "IN", 3);
  settings.labels = labels;
  const int16_t a = Store(store::kKindLine, {0, 0, 1, 0}, 2, 2);
  const int16_t b = Store(store::kKindLine, {1, 0, 1, 1}, 3, 5);
  const ContourPoints c = Lists({a, b});
  EXPECT_EQ(c.entries[0].lineType, 1);
  EXPECT_STREQ(c.entries[0].label, "IN");
  EXPECT_EQ(c.entries[1].lineType, 0);
  EXPECT_STREQ(c.entries[1].label, "");
}

TEST_F(ContourPointsTest, AMarkThroughAVertexIsFoundOnceOnTheSegmentStartingThere) {
  SizeContours size = Square();
  NotchCrossingsFind(settings, {Mark({10.5f, -0.5f}, {9.5f, 0.5f})}, size);
  ASSERT_EQ(size.outerNotches.size(), 1u);
  EXPECT_EQ(size.outerNotches[0].element, 1);
  EXPECT_EQ(size.outerNotches[0].pointIndex, 0);
  ExpectAt(size.outerNotches[0].point, 10, 0);
  EXPECT_NEAR(size.outerNotches[0].depth, 0.5f, 1e-4f);
  EXPECT_TRUE(size.freeMarks.empty());
}

TEST_F(ContourPointsTest, NotchesCloserThanTheMergeDistanceBecomeOne) {
  struct Case {
    float second;
    std::vector<float> xs;  // the bottom edge's vertices afterwards
  };
  const Case cases[] = {{4.1f, {0, 4, 10}}, {4.2f, {0, 4, 4.2f, 10}}};
  for (const Case& c : cases) {
    SizeContours size = Square();
    NotchCrossingsFind(settings, {Mark({4, 0}, {4, 0.5f}), Mark({c.second, 0}, {c.second, 0.5f})},
                       size);
    // A mark lying inward from the contour is no notch of the inner side.
    ASSERT_EQ(size.outerNotches.size(), 2u);
    EXPECT_TRUE(size.innerNotches.empty());
    NotchPointsInsert(settings, size);
    const DxfContourEntry& bottom = size.outer.entries[0];
    ASSERT_EQ(bottom.count, static_cast<int32_t>(c.xs.size())) << c.second;
    for (size_t i = 0; i < c.xs.size(); ++i) ExpectAt(bottom.points[i], c.xs[i], 0);
    ASSERT_EQ(size.outerNotches.size(), c.xs.size() - 2);
    for (size_t k = 0; k < size.outerNotches.size(); ++k) {
      EXPECT_EQ(size.outerNotches[k].pointIndex, static_cast<int32_t>(k + 1));
      EXPECT_EQ(size.outerNotches[k].distance, 0.0f);
      EXPECT_EQ(size.outerNotches[k].kind, 1);
      EXPECT_NEAR(size.outerNotches[k].depth, 0.5f, 1e-5f);
      // Pointing out of the piece, from the mark's inner end to the contour.
      EXPECT_NEAR(size.outerNotches[k].angle, 270.0f, 1e-3f);
    }
  }
}

TEST_F(ContourPointsTest, ANotchNearAVertexMovesTheVertexAndItsNeighbourShare) {
  SizeContours size = Square();
  NotchCrossingsFind(settings, {Mark({9.98f, 0}, {9.98f, 0.5f})}, size);
  ASSERT_EQ(size.outerNotches.size(), 1u);
  NotchPointsInsert(settings, size);
  EXPECT_EQ(size.outer.entries[0].count, 2);
  ExpectAt(size.outer.entries[0].points[1], 9.98f, 0);
  ExpectAt(size.outer.entries[1].points[0], 9.98f, 0);
  EXPECT_EQ(size.outerNotches[0].pointIndex, 1);
}

// A notch pulls the corner of a short side 0.02 along the bottom: the side
// keeps its course with two vertices 0.181 and 0.362 up from the old
// corner (not so for a Gerber AAMA file, nor when the turn stays below 0.2
// degrees, as on the long side of the square above).
TEST_F(ContourPointsTest, ANeighbourKeepsItsCourseWithTwoVerticesNearAMovedCorner) {
  for (const bool gerber : {false, true}) {
    settings.flavour = gerber ? kFlavourAama : kFlavourTiip;
    settings.targetMaker = gerber ? kTargetGerber : kTargetOther;
    settings.notchMergeDistance = 0.03f;
    SizeContours size;
    size.outerStatus = 0;
    size.outer =
        Lists({Line(0, 0, 10, 0), Line(10, 0, 10, 1), Line(10, 1, 0, 1), Line(0, 1, 0, 0)});
    NotchCrossingsFind(settings, {Mark({9.98f, 0.5f}, {9.98f, 0})}, size);
    ASSERT_EQ(size.outerNotches.size(), 1u);
    NotchPointsInsert(settings, size);
    const DxfContourEntry& side = size.outer.entries[1];
    ExpectAt(size.outer.entries[0].points[1], 9.98f, 0);
    ExpectAt(side.points[0], 9.98f, 0);
    if (gerber) {
      EXPECT_EQ(side.count, 2);
      continue;
    }
    ASSERT_EQ(side.count, 4);
    ExpectAt(side.points[1], 10, 0.181f);
    ExpectAt(side.points[2], 10, 0.362f);
    ExpectAt(side.points[3], 10, 1);
  }
}

// A Gerber AAMA file clears the vertices crowding a notch: within half the
// notch width (at least the merge distance) before it, within 0.18 after
// it, and across a joint only where the joint runs nearly straight.
TEST_F(ContourPointsTest, AGerberNotchClearsTheVerticesCrowdingIt) {
  settings.flavour = kFlavourAama;
  settings.targetMaker = kTargetGerber;
  settings.notchMergeDistance = 0.03f;
  auto entry = [](std::vector<PointF> points) {
    DxfContourEntry e;
    e.count = static_cast<int32_t>(points.size());
    for (size_t i = 0; i < points.size(); ++i) e.points[i] = points[i];
    return e;
  };
  auto notch = [](PointF at, int element, int segment, float distance) {
    DxfNotchRecord r;
    r.kind = 1;
    r.point = at;
    r.element = element;
    r.pointIndex = segment;
    r.distance = distance;
    r.width = 0.4f;  // clears 0.2 before the notch
    return r;
  };
  auto xs = [](const DxfContourEntry& e) {
    std::vector<float> out;
    for (int i = 0; i < e.count; ++i) out.push_back(e.points[i].x);
    return out;
  };
  {
    // Inside one element: 4.9 before it goes, 5.1 and 5.15 after it go.
    SizeContours size;
    size.outer.entries = {entry({{0, 0}, {4.9f, 0}, {5.1f, 0}, {5.15f, 0}, {10, 0}}),
                          entry({{10, 0}, {10, 10}, {0, 10}, {0, 0}})};
    size.outerNotches = {notch({5, 0}, 0, 1, 0.1f)};
    NotchPointsInsert(settings, size);
    EXPECT_EQ(xs(size.outer.entries[0]), (std::vector<float>{0, 5, 10}));
    EXPECT_EQ(size.outerNotches[0].pointIndex, 1);
  }
  for (const bool straight : {true, false}) {
    // The run before the notch reaches the element's start: across a
    // straight joint it goes and the neighbour ends at the notch; at a
    // corner everything stays.
    SizeContours size;
    const PointF before = straight ? PointF{0, 0} : PointF{5, -5};
    size.outer.entries = {entry({before, {5, 0}}),
                          entry({{5, 0}, {5.05f, 0}, {5.1f, 0}, {10, 0}, {10, 10}}),
                          entry({{10, 10}, before})};
    size.outerNotches = {notch({5.15f, 0}, 1, 2, 0.05f)};
    NotchPointsInsert(settings, size);
    const DxfContourEntry& e = size.outer.entries[1];
    if (straight) {
      EXPECT_EQ(xs(e), (std::vector<float>{5.15f, 10, 10}));
      EXPECT_EQ(size.outerNotches[0].pointIndex, 0);
      ExpectAt(size.outer.entries[0].points[1], 5.15f, 0);
    } else {
      EXPECT_EQ(xs(e), (std::vector<float>{5, 5.05f, 5.1f, 5.15f, 10, 10}));
      EXPECT_EQ(size.outerNotches[0].pointIndex, 3);
      ExpectAt(size.outer.entries[0].points[1], 5, 0);
    }
  }
}

TEST_F(ContourPointsTest, AShallowNotchIsRejected) {
  SizeContours size = Square();
  NotchCrossingsFind(settings, {Mark({5, 0}, {5, 0.05f}), Mark({5, 10}, {5, 9.8f})}, size);
  ASSERT_EQ(size.outerNotches.size(), 1u);
  ExpectAt(size.outerNotches[0].point, 5, 10);
  EXPECT_NEAR(size.outerNotches[0].depth, 0.2f, 1e-4f);
  ASSERT_EQ(size.freeMarks.size(), 1u);
  ExpectAt(size.freeMarks[0].line[1], 5, 0.05f);
}

TEST_F(ContourPointsTest, MarksOfTheirOwnTypeKeepItUnlessInnerNotchesAreForced) {
  SizeContours size = Square();
  // A type-2 mark takes its depth from the part beyond the contour.
  DxfNotchMark m = Mark({4, 0.5f}, {4, -0.5f});
  m.type = 2;
  settings.forceInnerNotch = 2;
  NotchCrossingsFind(settings, {m}, size);
  ASSERT_FALSE(size.outerNotches.empty());
  EXPECT_EQ(size.outerNotches.back().kind, 2);
  EXPECT_LT(size.outerNotches.back().depth, 0.0f);
  SizeContours forced = Square();
  settings.forceInnerNotch = 1;
  NotchCrossingsFind(settings, {m}, forced);
  ASSERT_EQ(forced.outerNotches.size(), 1u);
  EXPECT_EQ(forced.outerNotches[0].kind, 1);
  EXPECT_NEAR(forced.outerNotches[0].depth, 0.5f, 1e-5f);
}

TEST_F(ContourPointsTest, GradePointsAreFoundOnTheContourPolyline) {
  const std::vector<PointF> contour = {{0, 0}, {10, 0}, {10, 10}, {0, 0}};
  int index = 0;
  PointF at;
  EXPECT_EQ(PointOnContourFind({1}, {{5, 0.001f}}, contour, &index, &at), 1);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(PointOnContourFind({-1, 1}, {{5, 0}, {10, 10}}, contour, &index, &at), 3);
  EXPECT_EQ(index, 2);
  // Within 0.02 of the line but outside the segment's box.
  EXPECT_EQ(PointOnContourFind({1}, {{5, 0.01f}}, contour, &index, &at), 0);
  EXPECT_EQ(PointOnContourFind({1}, {{5, 3}}, contour, &index, &at), 0);
  EXPECT_EQ(index, -1);
}

}  // namespace
}  // namespace exchange
