// The outline offset: the offset corners of closed polygons checked against
// shapely's mitre offset of the same outline, the other side for a negative
// distance, a corner whose offset edges do not meet, and the command with
// its drag cancelled or applied.
#include "editing/reshape/outline_offset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <sstream>
#include <vector>

#include "display/tests/display_test_support.h"
#include "drafting/design_input.h"
#include "drafting/tests/design_input_fixture.h"
#include "editing/transform/mouse_drag.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "shape/tests/oracle_run.h"
#include "store/elements/element_ops.h"
#include "store/operation_input.h"
#include "store/tests/input_double.h"
#include "store/values/value_lists.h"

namespace editing {
namespace {

using geometry::PointF;
using store::ValueHandle;

// Compares the edges that the outline offset computes with an outside reference and then runs the
// whole command on scripted mouse events. Polygons are stored as real lines, and their references
// go through the offset code. The resulting edges are reduced to corner points once each edge is
// shown to end where the next begins. The command test feeds the drag from a queue owned by the
// fixture and replaces the outline search with hooks that return a known square. Its result is
// read from the number of lines left in the store.
class OutlineOffset : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    WindowOpen();
    // Events are handed out front first, and an empty queue answers false, so a drag can never
    // take more input than the test queued.
    editing::DragInputSourceSet([this](editing::DragInput& in) {
      if (inputs_.empty()) return false;
      in = inputs_.front();
      inputs_.pop_front();
      return true;
    });
  }
  // The drag source captures this fixture, so it has to be cleared before the fixture goes away; a
  // later drag would otherwise read a destroyed queue.
  void TearDown() override {
    editing::DragInputSourceSet(nullptr);
    store::OperationInputSet(nullptr);
    DrawingTest::TearDown();
  }
  // Returns the element number that the store assigned, which the polygon needs for its reference
  // values.
  static int16_t Line(PointF a, PointF b) {
    const int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
    store::ElementScratchBuffers sc;
    sc.rec[0] = a.x, sc.rec[1] = a.y, sc.rec[2] = b.x, sc.rec[3] = b.y;
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  }
  // The closed polygon as stored lines, corner i to corner i + 1.
  static ValueHandle Polygon(const std::vector<PointF>& corners) {
    ValueHandle list = store::ValueEmpty();
    // The modulo joins the last corner to the first: with four corners, edge 3 runs from corner 3
    // to corner 0.
    for (size_t i = 0; i < corners.size(); ++i)
      list = store::ValueListAppend(
          list, geometry::ElementRefValueMake(
                    1, 0, Line(corners[i], corners[(i + 1) % corners.size()]), 0, 0));
    return list;
  }
  // The start points of the offset edges; fails when they do not close.
  static std::vector<PointF> Corners(const std::vector<ValueHandle>& edges) {
    std::vector<PointF> starts, ends;
    for (const ValueHandle& e : edges) {
      ValueHandle sv, ev;
      PointF s{}, t{};
      EXPECT_EQ(geometry::ValueEndPoints(e, sv, ev, s, t), 0);
      starts.push_back(s);
      ends.push_back(t);
    }
    // Each end is compared with the following start, wrapping round at the last edge, so returning
    // the starts alone loses no corner.
    for (size_t i = 0; i < edges.size(); ++i) {
      const PointF next = starts[(i + 1) % edges.size()];
      EXPECT_NEAR(ends[i].x, next.x, 1e-3) << "edge " << i << " meets the next";
      EXPECT_NEAR(ends[i].y, next.y, 1e-3) << "edge " << i << " meets the next";
    }
    return starts;
  }
  static editing::DragInput In(editing::DragInput::Kind kind, float x, float y) {
    // Turns drawing coordinates into screen ones: x moves right by 8 and y is flipped from 732, so
    // (150, 150) becomes (158, 582).
    return editing::DragInput{kind, static_cast<int16_t>(8 + x), static_cast<int16_t>(732 - y), 0,
                              false};
  }
  static int Live(int16_t kind) {
    int count = 0;
    store::ElementScratchBuffers sc;
    // Walks every number up to the element count and skips those that cannot be read, so a deleted
    // line does not add to the result.
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
      int16_t k = 0;
      if (store::ElementGet(1, n, &k, sc.attrs, sc.extent, sc.rec, sc.aux) == 0 && k == kind)
        ++count;
    }
    return count;
  }

  // Refilled before each drag; what remains at the front is the next event.
  std::deque<editing::DragInput> inputs_;
};

TEST_F(OutlineOffset, ClosedPolygonsMatchShapelysMitreOffsetCornerByCorner) {
  struct Case {
    std::vector<PointF> corners;
    float distance;
  };
  const Case cases[] = {
      {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 2},
      {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, -2},  // the other side: inwards
      {{{0, 0}, {12, 0}, {14, 6}, {6, 11}, {-2, 7}}, 1.5f},
      {{{0, 0}, {12, 0}, {14, 6}, {6, 11}, {-2, 7}}, -1},
      {{{0, 0}, {20, 0}, {20, 5}, {8, 5}, {8, 15}, {0, 15}}, 1},  // concave
      {{{0, 0}, {20, 0}, {20, 5}, {8, 5}, {8, 15}, {0, 15}}, -1},
      {{{0, 0}, {30, 0}, {30, 20}, {0.3f, 20}, {0, 19.7f}}, 2},  // a very short edge
  };
  std::ostringstream in;
  // Nine significant digits are enough for a float to survive the trip through text, so both sides
  // work from the same corners and distance.
  in.precision(9);
  std::vector<std::vector<PointF>> ours;
  for (const Case& c : cases) {
    const std::vector<ValueHandle> edges = OutlineOffsetEdges(Polygon(c.corners), c.distance);
    // One edge per corner is required even for the concave and very short edges; a dropped edge
    // would shift the later corners.
    ASSERT_EQ(edges.size(), c.corners.size());
    ours.push_back(Corners(edges));
    in << c.corners.size();
    for (const PointF& p : c.corners) in << ' ' << p.x << ' ' << p.y;
    in << ' ' << c.distance << '\n';
  }
  // All cases go to the reference in one run. Our own edges have been checked for closure by then,
  // so that part holds even where the reference is skipped.
  const oracle::Result ref = oracle::Run("outline_offset.py", in.str());
  if (ref.skipped) GTEST_SKIP() << "/usr/bin/python3 with shapely is not installed";
  ASSERT_EQ(ref.status, 0);
  ASSERT_EQ(ref.rows.size(), std::size(cases));
  for (size_t i = 0; i < ref.rows.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(ref.rows[i].size(), 2 * ours[i].size()) << "as many corners";
    for (const PointF& p : ours[i]) {
      // The reference may begin at another corner or run the other way round, so each of our
      // corners looks for its nearest partner instead of the one at the same index.
      double best = 1e9;
      for (size_t k = 0; k + 1 < ref.rows[i].size(); k += 2)
        best = std::min(best, std::hypot(p.x - ref.rows[i][k], p.y - ref.rows[i][k + 1]));
      EXPECT_LT(best, 1e-3) << p.x << "," << p.y;
    }
  }
}

TEST_F(OutlineOffset, ACornerWhoseOffsetEdgesDoNotMeetIsClosed) {
  // Two collinear edges along the bottom: their offsets never cross.
  const std::vector<ValueHandle> edges =
      OutlineOffsetEdges(Polygon({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}), 1);
  // The corner between the collinear edges is kept, so five edges go in and five come out.
  ASSERT_EQ(edges.size(), 5u);
  const std::vector<PointF> corners = Corners(edges);
  // With this direction of travel a positive distance goes outwards, so the bottom corner (5, 0)
  // moves straight down to (5, -1).
  EXPECT_NEAR(corners[1].x, 5, 1e-3);
  EXPECT_NEAR(corners[1].y, -1, 1e-3);
  EXPECT_TRUE(OutlineOffsetEdges(store::ValueEmpty(), 1).empty());
}

TEST_F(OutlineOffset, TheDraggedOffsetStaysACancelledOneGoes) {
  const ValueHandle outline = Polygon({{100, 100}, {200, 100}, {200, 200}, {100, 200}});
  storetest::InputDouble hooks;
  // The hook ignores its arguments and reports success with the same square, so the test does not
  // depend on how an outline is found.
  hooks.pieceOutline = [outline](ValueHandle, ValueHandle, int16_t& status) {
    status = 0;
    return outline;
  };
  hooks.contour = hooks.pieceOutline;
  hooks.elementsStore = drafting::StoreValuesAsElements;
  hooks.Install();
  const ValueHandle box = store::ValueListCombine(geometry::PointValueMake(100, 100),
                                                  geometry::PointValueMake(200, 200));
  // The command takes the distance first and the two picks as one list second.
  const ValueHandle values[3] = {store::ValueNumberMake(10), box, store::ValueEmpty()};
  // Cancelled: the offset is deleted again.
  inputs_ = {In(editing::DragInput::kMove, 150, 150), In(editing::DragInput::kRight, 150, 150)};
  // Cancelling also answers 0, so the return value cannot tell it from an applied offset; the line
  // count has to.
  ASSERT_EQ(OutlineOffsetRun(values), 0);
  EXPECT_EQ(Live(store::kKindLine), 4);
  // Dragged by (30, 0) from the pick point.
  inputs_ = {In(editing::DragInput::kMove, 120, 100), In(editing::DragInput::kLeft, 130, 100)};
  ASSERT_EQ(OutlineOffsetRun(values), 0);
  // The four lines of the square plus four new offset edges.
  EXPECT_EQ(Live(store::kKindLine), 8);
  // A single point stands where the list of two picks belongs, and the command refuses it with 1.
  const ValueHandle two[3] = {store::ValueNumberMake(10), geometry::PointValueMake(1, 1), {}};
  EXPECT_EQ(OutlineOffsetRun(two), 1) << "the picks are not two values";
}

}  // namespace
}  // namespace editing
