// The window stretch on elements stored by the test: which points move,
// how lines, arcs, curves and point lists come out, and what is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "display/tests/display_test_support.h"
#include "editing/transform/window_stretch.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "store/elements/element_ops.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"

namespace {

using geometry::PointF;
using store::ValueHandle;

// Stores elements in the work store, runs WindowStretchApply on them and checks what has become of
// them. The window and the move are each given as a list of two points, and the element as a
// reference by its number. Results are read back under that same number, so the tests see the
// stored element and not a copy, and coordinates are compared within 0.001. Lines, points,
// polylines and curves go in as raw records, while arcs are built through three points and stored
// by the geometry functions.
class WindowStretch : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    disptest::DisplayHandlersRegister();
  }
  // Returns the new element's number. A failed store is reported by an EXPECT, which does not end
  // the test, so the caller goes on with whatever number came back.
  static int16_t Store(int16_t kind, const std::vector<PointF>& points) {
    int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
    store::ElementScratchBuffers sc;
    std::fill(sc.rec, sc.rec + 2 * (store::kCurveMaxPoints + 1), 0.0f);
    for (size_t i = 0; i < points.size(); ++i) {
      sc.rec[2 * i] = points[i].x;
      sc.rec[2 * i + 1] = points[i].y;
    }
    // Curves and polylines carry their number of points in the first short, 3 for {0,0}, {5,5},
    // {10,0}; the other kinds get 0 there.
    sc.aux[0] = kind == store::kKindCurve || kind == store::kKindPolyline
                    ? static_cast<int16_t>(points.size())
                    : 0;
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  }
  static ValueHandle Ref(int16_t n) { return geometry::ElementRefValueMake(1, 0, n, 0.0f, 0.0f); }
  static ValueHandle Pt(float x, float y) { return geometry::PointValueMake(x, y); }
  static ValueHandle Two(PointF a, PointF b) {
    return store::ValueListAppend(store::ValueListCombine(Pt(a.x, a.y)), Pt(b.x, b.y));
  }
  static int16_t KindOf(int16_t n) {
    int16_t kind = 0, size = 0, master = 0;
    store::ElementKindOf(n, &kind, &size, &master);
    return kind;
  }
  // The stored points of an element (a curve's through-points).
  static std::vector<PointF> Points(int16_t n, int count) {
    store::ElementScratchBuffers sc;
    int16_t kind = 0;
    store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
    std::vector<PointF> out;
    for (int i = 0; i < count; ++i) out.push_back(PointF{sc.rec[2 * i], sc.rec[2 * i + 1]});
    return out;
  }
  static void ExpectPoints(const std::vector<PointF>& got, const std::vector<PointF>& want) {
    // A failed ASSERT leaves only this helper, which keeps the loop from indexing past the shorter
    // list; the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x, want[i].x, 1e-3f) << "point " << i;
      EXPECT_NEAR(got[i].y, want[i].y, 1e-3f) << "point " << i;
    }
  }
};

// The shift is to minus from, wherever the two points lie: {5,5} to {5,8} moves by (0, 3). The
// second case gives the window's upper right corner first, so the order of the corners must not
// matter. In the last case the curve's end goes from x 10 to 20; the chord doubles, and the middle
// point follows from {5,5} to {10,10} although it lies outside the window.
TEST_F(WindowStretch, PointsInsideTheWindowMove) {
  const struct {
    const char* what;
    int16_t kind;
    std::vector<PointF> points;
    PointF corner1, corner2, from, to;
    std::vector<PointF> want;
  } cases[] = {
      {"one end of a line",
       store::kKindLine,
       {{0, 0}, {10, 0}},
       {9, -1},
       {11, 1},
       {0, 0},
       {2, 1},
       {{0, 0}, {12, 1}}},
      {"a line wholly inside moves",
       store::kKindLine,
       {{0, 0}, {10, 0}},
       {11, 1},
       {-1, -1},
       {5, 5},
       {5, 8},
       {{0, 3}, {10, 3}}},
      {"a point on the window's edge is inside",
       store::kKindPoint,
       {{4, 4}},
       {4, 4},
       {6, 6},
       {0, 0},
       {1, 0},
       {{5, 4}}},
      {"the middle vertices of a polyline",
       store::kKindPolyline,
       {{0, 0}, {5, 5}, {10, 0}},
       {4, 4},
       {6, 6},
       {0, 0},
       {0, 2},
       {{0, 0}, {5, 7}, {10, 0}}},
      {"a curve whose ends stay outside does not change",
       store::kKindCurve,
       {{0, 0}, {5, 5}, {10, 0}},
       {4, 4},
       {6, 6},
       {0, 0},
       {0, 3},
       {{0, 0}, {5, 5}, {10, 0}}},
      {"a curve keeps its shape between its moved ends",
       store::kKindCurve,
       {{0, 0}, {5, 5}, {10, 0}},
       {9, -1},
       {11, 1},
       {0, 0},
       {10, 0},
       {{0, 0}, {10, 10}, {20, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int16_t n = Store(c.kind, c.points);
    const ValueHandle list = Ref(n);
    // A value that is not empty means the stretch was accepted, not that something moved: the
    // curve that stays as it was has to give one too.
    EXPECT_FALSE(store::ValueIsEmpty(
        editing::WindowStretchApply(Two(c.corner1, c.corner2), Two(c.from, c.to), list)));
    ExpectPoints(Points(n, static_cast<int>(c.want.size())), c.want);
  }
}

// The points make a half circle of radius 5 about (5, 0). The window holds only its top (5, 5),
// and the move by (0, -5) puts that on the chord at (5, 0), where no arc can pass through all
// three points.
TEST_F(WindowStretch, AnArcPulledStraightBecomesALine) {
  const ValueHandle arc = geometry::ArcValueThrough3Points(Pt(0, 0), Pt(5, 5), Pt(10, 0));
  geometry::ValueGeom g = geometry::ValueGeomGet(arc);
  ASSERT_EQ(g.kind, store::kKindArc);
  const ValueHandle stored =
      geometry::ValueGeometryStore(1, store::ValueEmpty(), g.kind, g.info.data(), g.coords.data());
  int16_t file = 0, n = 0;
  ASSERT_EQ(store::ValueElementRef(stored, file, n), 0);
  EXPECT_FALSE(store::ValueIsEmpty(
      editing::WindowStretchApply(Two({4, 4}, {6, 6}), Two({0, 0}, {0, -5}), Ref(n))));
  EXPECT_EQ(KindOf(n), store::kKindLine);
  std::vector<PointF> ends = Points(n, 2);
  // The test does not fix which end is stored first, so the ends are ordered by x before they are
  // compared.
  if (ends[0].x > ends[1].x) std::swap(ends[0], ends[1]);
  ExpectPoints(ends, {{0, 0}, {10, 0}});
}

TEST_F(WindowStretch, AnArcWithOneEndInsideStaysAnArcThroughItsMovedEnd) {
  const ValueHandle arc = geometry::ArcValueThrough3Points(Pt(0, 0), Pt(5, 5), Pt(10, 0));
  geometry::ValueGeom g = geometry::ValueGeomGet(arc);
  const ValueHandle stored =
      geometry::ValueGeometryStore(1, store::ValueEmpty(), g.kind, g.info.data(), g.coords.data());
  int16_t file = 0, n = 0;
  ASSERT_EQ(store::ValueElementRef(stored, file, n), 0);
  // Only the end (10, 0) lies in the window and goes to (12, 0); the other end stays at (0, 0).
  editing::WindowStretchApply(Two({9, -1}, {11, 1}), Two({0, 0}, {2, 0}), Ref(n));
  EXPECT_EQ(KindOf(n), store::kKindArc);
  const ValueHandle r = Ref(n);
  PointF s{}, e{};
  geometry::ValuePointGet(geometry::ElementPointAlong(r, 0.0f, store::ValueEmpty()), s);
  geometry::ValuePointGet(
      geometry::ElementPointAlong(r, geometry::ValueLength(r), store::ValueEmpty()), e);
  if (s.x > e.x) std::swap(s, e);
  ExpectPoints({s, e}, {{0, 0}, {12, 0}});
}

// Each case spoils one argument and keeps the other two usable, so the refusal can be traced to
// that one. The cases share one stored line, whose points are read again after each call.
TEST_F(WindowStretch, InputsThatDoNotFitChangeNothing) {
  const int16_t n = Store(store::kKindLine, {{0, 0}, {10, 0}});
  const ValueHandle window = Two({9, -1}, {11, 1}), move = Two({0, 0}, {2, 0});
  const struct {
    const char* what;
    ValueHandle window, move, list;
  } cases[] = {
      {"one corner", Pt(9, -1), move, Ref(n)},
      {"one move point", window, Pt(0, 0), Ref(n)},
      {"no elements", window, move, store::ValueEmpty()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(store::ValueIsEmpty(editing::WindowStretchApply(c.window, c.move, c.list)));
    ExpectPoints(Points(n, 2), {{0, 0}, {10, 0}});
  }
}

}  // namespace
