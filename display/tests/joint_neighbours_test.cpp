// Neighbours at a joint, on a small pattern stored in a real work file and
// shown in one window at one unit a pixel: their order by turn for both
// signs of the count, the end tolerance, and the values that give nothing.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/tests/display_test_support.h"
#include "geometry/tests/stored_element.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_joints.h"
#include "geometry/values/value_measure.h"
#include "messages/message_text.h"
#include "store/elements/element_ops.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_queries.h"
#include "store/files/work_file.h"

namespace {

using geometry::testing::ElementNumbers;
using geometry::testing::StoredElement;

class JointNeighboursTest : public disptest::DrawingTest {
 protected:
  // Line 1 arrives at the joint (200, 100) heading along +x. Lines 2, 3 and
  // 4 leave the joint turning +90, about +26.6 and -90 degrees; line 5
  // starts 0.06 from the joint, line 6 ends 0.04 from it (turn about
  // +63.4 degrees, measured from its end at the joint); element 7 is a
  // point on the joint.
  void Pattern() {
    ASSERT_EQ(StoredElement(2, {100, 100, 200, 100}), 1);
    ASSERT_EQ(StoredElement(2, {200, 100, 200, 200}), 2);
    ASSERT_EQ(StoredElement(2, {200, 100, 300, 150}), 3);
    ASSERT_EQ(StoredElement(2, {200, 100, 200, 0}), 4);
    ASSERT_EQ(StoredElement(2, {200.06f, 100, 260, 30}), 5);
    ASSERT_EQ(StoredElement(2, {300, 300, 200.04f, 100}), 6);
    ASSERT_EQ(StoredElement(1, {200, 100}), 7);
    display::PieceExtentFlagSet();
    display::PieceExtent(1);
  }

  static store::ValueHandle Ref(int16_t element) {
    return geometry::ElementRefValueMake(1, 1, element, 0, 0);
  }
};

TEST_F(JointNeighboursTest, SortedByTurnBothWaysWithinTheEndTolerance) {
  Pattern();
  const store::ValueHandle joint = geometry::PointValueMake(199, 101);
  struct Case {
    int16_t n;
    std::vector<int16_t> expected;
  } cases[] = {
      {99, {4, 3, 6, 2}}, {2, {4, 3}}, {-2, {2, 6}}, {-99, {2, 6, 3, 4}}, {0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "n " << c.n);
    const store::ValueHandle got = geometry::JointNeighboursSort(Ref(1), joint, c.n);
    ASSERT_EQ(got.kind, store::kValueList);
    EXPECT_EQ(ElementNumbers(got), c.expected);
  }
  // Every neighbour carries the joint as its pick point.
  const store::ValueHandle got = geometry::JointNeighboursSort(Ref(1), joint, 99);
  for (int i = 1; i <= store::ValueCount(got); ++i) {
    geometry::PointF p{};
    ASSERT_TRUE(
        geometry::ValuePointGet(geometry::ValuePickPoint(store::ValueListItems(got, i, i)), p));
    EXPECT_FLOAT_EQ(p.x, 200);
    EXPECT_FLOAT_EQ(p.y, 100);
  }
}

TEST_F(JointNeighboursTest, ArrivalFromTheOtherSideAndALonelyEnd) {
  Pattern();
  // Line 2 arrives at (200, 100) heading down: line 4 goes straight on,
  // line 1 turns right (-90), lines 3 and 6 turn about +116.6 and +153.4
  // degrees: the turn is folded into -180..180 around the arrival.
  EXPECT_EQ(
      ElementNumbers(geometry::JointNeighboursSort(Ref(2), geometry::PointValueMake(200, 100), 99)),
      (std::vector<int16_t>{1, 4, 3, 6}));
  // Nothing meets line 1 at (100, 100).
  const store::ValueHandle none =
      geometry::JointNeighboursSort(Ref(1), geometry::PointValueMake(100, 100), 99);
  EXPECT_EQ(none.kind, store::kValueList);
  EXPECT_EQ(store::ValueCount(none), 0);
}

TEST_F(JointNeighboursTest, EmptyOrNonLineInputGivesTheEmptyValue) {
  Pattern();
  const store::ValueHandle joint = geometry::PointValueMake(200, 100);
  EXPECT_TRUE(
      store::ValueIsEmpty(geometry::JointNeighboursSort(Ref(7), joint, 99)));  // a point element
  EXPECT_TRUE(store::ValueIsEmpty(geometry::JointNeighboursSort(store::ValueEmpty(), joint, 99)));
  EXPECT_TRUE(store::ValueIsEmpty(geometry::JointNeighboursSort(Ref(1), store::ValueEmpty(), 99)));
  // A free line is not an element of the pattern.
  EXPECT_TRUE(store::ValueIsEmpty(
      geometry::JointNeighboursSort(geometry::LineValueFromCoords(100, 100, 200, 100), joint, 99)));
}

}  // namespace
