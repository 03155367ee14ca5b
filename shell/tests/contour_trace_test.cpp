// Contour tracing from a box pick in a view: the loop of the elements in
// the box walked from a start point value, the path's references in walking
// order, the beep of a failed walk, and the empty answers.
#include <cmath>
#include <vector>

#include "display/input/pick.h"
#include "display/tests/display_test_support.h"
#include "geometry/tests/stored_element.h"
#include "geometry/outlines/contour.h"
#include "platform/ui/script.h"
#include "shell/input/outline_pick.h"
#include "store/elements/element_ops.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"

namespace {

using geometry::testing::ElementNumbers;
using store::ValueHandle;

class ContourTraceTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    geometry::ContourReset();
    // The beeps are counted in the scripted run's log.
    platform::ui::ScriptLogTake();
  }
  static int16_t Store(int16_t kind, const std::vector<float>& geometry) {
    return geometry::testing::StoredElement(kind, geometry);
  }
  static int16_t Line(float x1, float y1, float x2, float y2) { return Store(2, {x1, y1, x2, y2}); }

  // Traces the elements in the box (90, 90)-(220, 180) from the start value.
  ValueHandle Trace(ValueHandle start, int16_t& status) {
    display::PieceExtentFlagSet();
    display::PieceExtent(1);
    platform::ui::ScriptLogTake();
    return shell::ContourTrace(geometry::PointValueMake(90, 90), geometry::PointValueMake(220, 180),
                               start, status);
  }

  // The beeps since the last look.
  static int Beeps() {
    int n = 0;
    for (const auto& e : platform::ui::ScriptLogTake()) n += e.kind == "beep" ? 1 : 0;
    return n;
  }
};

// The rectangle (100, 100)-(200, 160) drawn bottom, right, top, left, with
// its diagonal from the lower-left to the upper-right corner.
TEST_F(ContourTraceTest, LoopFromTheStartPoint) {
  const int16_t bottom = Line(100, 100, 200, 100), right = Line(200, 100, 200, 160);
  const int16_t top = Line(200, 160, 100, 160), left = Line(100, 160, 100, 100);
  const int16_t diagonal = Line(100, 100, 200, 160);
  Line(400, 400, 450, 400);  // outside the box
  struct Case {
    const char* name;
    ValueHandle start;
    std::vector<int16_t> path;
  } cases[] = {
      // From the lower-left corner the sides turn further left than the
      // diagonal at every corner.
      {"no start: far lower left", store::ValueEmpty(), {left, top, right, bottom}},
      {"start at the lower-left corner",
       geometry::PointValueMake(99, 99),
       {left, top, right, bottom}},
      // From the upper-right corner, heading up, the diagonal is the
      // sharpest left turn: the lower triangle.
      {"start at the upper-right corner",
       geometry::PointValueMake(201, 161),
       {diagonal, bottom, right}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int16_t status = -5;
    const ValueHandle got = Trace(c.start, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ElementNumbers(got), c.path);
    EXPECT_EQ(Beeps(), 0);
  }
}

TEST_F(ContourTraceTest, FailedWalkBeepsAndKeepsThePath) {
  // An open U: the walk runs out of joints at the upper end of its right side.
  const int16_t left = Line(100, 160, 100, 100), bottom = Line(100, 100, 200, 100);
  const int16_t right = Line(200, 100, 200, 160);
  int16_t status = -5;
  const ValueHandle got = Trace(store::ValueEmpty(), status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(Beeps(), 2);  // one beep of two tones
  const std::vector<int16_t> path = ElementNumbers(got);
  ASSERT_FALSE(path.empty());
  for (int16_t e : path) EXPECT_TRUE(e == left || e == bottom || e == right) << e;
}

TEST_F(ContourTraceTest, EmptyAnswers) {
  int16_t status = -5;
  // Nothing in the box.
  Line(400, 400, 450, 400);
  EXPECT_TRUE(store::ValueIsEmpty(Trace(store::ValueEmpty(), status)));
  EXPECT_EQ(status, 1);
  // Only a point in the box: nothing to gather.
  Store(1, {150, 150});
  EXPECT_TRUE(store::ValueIsEmpty(Trace(store::ValueEmpty(), status)));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Beeps(), 0);
}

}  // namespace
