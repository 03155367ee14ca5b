// Offsets of open chains of stored elements, shown in one window at one unit
// a pixel: the free ends stop where a neighbouring element that meets the
// chain's end crosses the offset (on that element, within 5 x d of the end),
// else at the feet of the chain's ends; a line and an arc meet at their
// offset corner.
#include <cmath>
#include <vector>

#include "display/input/pick.h"
#include "display/tests/display_test_support.h"
#include "geometry/tests/stored_element.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_offsets.h"
#include "store/elements/element_ops.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"

namespace {

using geometry::PointF;
using store::ValueHandle;

class ChainOffsetTest : public disptest::DrawingTest {
 protected:
  static int16_t Store(int16_t kind, const std::vector<float>& geometry) {
    return geometry::testing::StoredElement(kind, geometry);
  }
  static int16_t Line(float x1, float y1, float x2, float y2) { return Store(2, {x1, y1, x2, y2}); }

  // The chain of references to the stored elements, as a pick gives it.
  static ValueHandle Chain(const std::vector<int16_t>& elements) {
    display::PieceExtentFlagSet();
    display::PieceExtent(1);
    std::vector<ValueHandle> refs;
    for (int16_t e : elements) refs.push_back(geometry::ElementRefValueMake(1, 1, e, 0, 0));
    return geometry::ValueListFromRecords(refs.data(), static_cast<int>(refs.size()));
  }

  // The start and end point of item i of the offset.
  static void Ends(ValueHandle out, int i, PointF& s, PointF& e) {
    ValueHandle sv, ev;
    geometry::ValueEndPoints(store::ValueListItems(out, i, i), sv, ev, s, e);
  }
  static void ExpectAt(PointF p, float x, float y, float tol = 1e-3f) {
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
  }
};

// An L along the bottom from (100, 100) to (200, 100) and up to (200, 150),
// offset 5 to the inside; the neighbour (if any) leaves the start corner.
TEST_F(ChainOffsetTest, FreeStartStopsAtANeighbourThatMeetsIt) {
  struct Case {
    const char* name;
    std::vector<float> neighbour;  // empty: none
    PointF start;                  // where the first offset begins
  } cases[] = {
      {"no neighbour: the foot of the chain's start", {}, {100, 105}},
      {"slanted edge: its crossing", {100, 100, 80, 140}, {97.5f, 105}},
      {"edge too short to reach the offset", {100, 100, 99, 102}, {100, 105}},
      {"crossing farther than 5 x d", {100, 100, 0, 105}, {100, 105}},
      {"neighbour meeting the start with its far end", {80, 140, 100, 100}, {97.5f, 105}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store::WorkFilesReset();
    ASSERT_EQ(store::DrawingStateInit(0), 0);
    const int16_t bottom = Line(100, 100, 200, 100), side = Line(200, 100, 200, 150);
    if (!c.neighbour.empty()) Store(2, c.neighbour);
    const ValueHandle out =
        geometry::ValueChainOffset(Chain({bottom, side}), geometry::PointValueMake(140, 110), 5);
    ASSERT_EQ(store::ValueCount(out), 2);
    PointF s, e;
    Ends(out, 1, s, e);
    ExpectAt(s, c.start.x, c.start.y);
    ExpectAt(e, 195, 105);  // the inner corner of the two offsets
    Ends(out, 2, s, e);
    ExpectAt(s, 195, 105);
    ExpectAt(e, 195, 150);  // nothing meets the end: the foot of (200, 150)
  }
}

TEST_F(ChainOffsetTest, FreeEndStopsAtANeighbourToo) {
  const int16_t bottom = Line(100, 100, 200, 100), side = Line(200, 100, 200, 150);
  Line(200, 150, 180, 170);  // the edge going on up and to the left
  const ValueHandle out =
      geometry::ValueChainOffset(Chain({bottom, side}), geometry::PointValueMake(140, 110), 5);
  ASSERT_EQ(store::ValueCount(out), 2);
  PointF s, e;
  Ends(out, 2, s, e);
  // x = 195 meets the edge y = 350 - x at (195, 155).
  ExpectAt(e, 195, 155);
}

TEST_F(ChainOffsetTest, LineAndArcMeetAtTheirOffsetCorner) {
  // The bottom line, then a quarter circle about (200, 150) from (200, 100)
  // up to (250, 150); offset 5 to the inside (radius 45).
  const int16_t bottom = Line(100, 100, 200, 100);
  const int16_t arc = Store(3, {200, 150, 50, 270, 360});
  const ValueHandle out =
      geometry::ValueChainOffset(Chain({bottom, arc}), geometry::PointValueMake(140, 110), 5);
  ASSERT_EQ(store::ValueCount(out), 2);
  PointF s, e;
  Ends(out, 1, s, e);
  ExpectAt(s, 100, 105);
  ExpectAt(e, 200, 105, 0.05f);
  // The arc is offset as the 10-point curve through its division points,
  // so its ends are as near as that curve follows the circle.
  const ValueHandle curve = store::ValueListItems(out, 2, 2);
  EXPECT_EQ(curve.kind, store::kValueCurve);
  Ends(out, 2, s, e);
  ExpectAt(s, 200, 105, 0.1f);
  ExpectAt(e, 245, 150, 0.1f);
}

}  // namespace
