// The point step driven by scripted input: clicked, grid-snapped, typed and
// relative points, the Shift lock, clicks outside the views, take-back and
// the end of an open list, and the point commands of the input modes run
// nested on the click.
#include "display/draw/element_draw.h"
#include "display/views/view.h"
#include "shell/tests/input_step_fixture.h"
#include "geometry/values/value_queries.h"

namespace shell {
namespace {

using testing::StepTest;
namespace ui = platform::ui;

class PointStep : public StepTest {
 protected:
  // The points of a step against the expected ones, within the 1.5 units a
  // click can be off (it lands on a whole pixel of a view that is not quite
  // one unit a pixel). Typed and snapped points come out exact.
  static void ExpectPoints(store::ValueHandle list,
                           const std::vector<std::pair<float, float>>& want,
                           float tolerance = 1.5f) {
    const auto got = Points(list);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x, want[i].first, tolerance) << i;
      EXPECT_NEAR(got[i].y, want[i].second, tolerance) << i;
    }
  }
};

TEST_F(PointStep, PointsFromClicksTypedAndRelativeCoordinates) {
  Script("click L " + At(100, 200) + "\nchars ax50,ay60\nkey ENTER\nchars dx10,dy-5\nkey ENTER\n");
  const store::ValueHandle got = InputStepPoint(0, 3, "Point");
  ExpectPoints(got, {{100, 200}, {50, 60}, {60, 55}});
  EXPECT_EQ(store::ValueListItems(got, 1, 1).kind, store::kValueScreenPick);
  EXPECT_EQ(store::ValueListItems(got, 1, 1).count, 1);  // the view of the click
  EXPECT_FLOAT_EQ(LastPoint().x, 60.0f);
  EXPECT_FLOAT_EQ(LastPoint().y, 55.0f);
  int16_t view = 0, position[2] = {};
  display::ValuePositionGet(store::ValueListItems(got, 2, 2), view, position);
  EXPECT_EQ(std::to_string(position[0]) + " " + std::to_string(position[1]), At(50, 60));

  // With a grid of 25 shown and snapping, clicks and typed points snap.
  const float step[2] = {25, 25};
  display::ViewGridSet(5, 1, step);
  display::ViewGridSet(2, 1, nullptr);
  Script("click L " + At(111, 139) + "\nchars ax63,ay12\nkey ENTER\n");
  ExpectPoints(InputStepPoint(0, 2, "Point"), {{100, 150}, {75, 0}}, 0.001f);
}

TEST_F(PointStep, ShiftLocksToTheAxesOrTheDiagonal) {
  struct Case {
    float dx, dy;
    float lockedX, lockedY;  // from the first point
  } cases[] = {
      {100, 30, 100, 0},  // nearer the horizontal
      {30, 100, 0, 100},  // nearer the vertical
      {60, 70, 60, 60},   // the diagonal keeps x
      {60, -70, 60, -60},
  };
  for (const Case& c : cases) {
    // The third click, without Shift, leaves the key up for later tests.
    Script("click L " + At(200, 200) + "\nclick L " + At(200 + c.dx, 200 + c.dy) +
           " shift\nclick L " + At(10, 10) + "\n");
    const auto got = Points(InputStepPoint(0, 3, "Point"));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_NEAR(got[1].x - got[0].x, c.lockedX, 1.5f) << c.dx << " " << c.dy;
    EXPECT_NEAR(got[1].y - got[0].y, c.lockedY, 1.5f) << c.dx << " " << c.dy;
    // Exactly on the line through the first point.
    if (c.lockedX == 0) {
      EXPECT_FLOAT_EQ(got[1].x, got[0].x);
    }
    if (c.lockedY == 0) {
      EXPECT_FLOAT_EQ(got[1].y, got[0].y);
    }
    if (c.lockedX != 0 && c.lockedY != 0) {
      EXPECT_FLOAT_EQ(std::abs(got[1].y - got[0].y), got[1].x - got[0].x);
    }
  }
}

TEST_F(PointStep, InputOutsideTheViewsTakeBackAndTheEndOfAList) {
  struct Case {
    const char* what;
    int16_t mode, count;
    std::string script;
    size_t points;
    int16_t endState, back;
    bool beeped;
  } cases[] = {
      {"mode 1 refuses a click outside every view", 1, 1,
       "click L 2 2\nclick L " + At(10, 10) + "\n", 1, 0, 0, true},
      {"mode 0 takes it", 0, 1, "click L 2 2\n", 1, 0, 0, false},
      {"a typed number is the current number", 1, 1,
       "chars 12.5\nkey ENTER\nclick L " + At(5, 5) + "\n", 1, 0, 0, false},
      {"Enter on an empty line beeps", 1, 1, "key ENTER\nclick L " + At(5, 5) + "\n", 1, 0, 0,
       true},
      {"an unknown name beeps", 1, 1, "chars nosuch\nkey ENTER\nclick L " + At(5, 5) + "\n", 1, 0,
       0, true},
      {"the right button ends an open list", 1, -4,
       "click L " + At(5, 5) + "\nclick R " + At(9, 9) + "\n", 1, 0, 0, false},
      {"the right button before any point ends a list of two or none", 0, -2,
       "click R " + At(9, 9) + "\n", 0, 0, 0, false},
      {"the right button after one of two or none", 0, -2,
       "click L " + At(5, 5) + "\nclick R " + At(9, 9) + "\n", 1, 0, 0, false},
      {"backspace takes back the last point", 1, 2,
       "click L " + At(5, 5) + "\nkey BACK\nclick L " + At(7, 7) + "\nclick L " + At(9, 9) + "\n",
       2, 0, 0, false},
      {"backspace with none collected", 1, 2, "key BACK\n", 0, 0, 1, false},
      {"cancelled", 1, 2, "click L " + At(5, 5) + "\nkey PAUSE\n", 0, 3, 0, false},
      {"menu-bar command", 1, 2, "menu " + std::to_string(10000 + table_.menuLine) + "\n", 0, 1, 0,
       false},
  };
  for (const Case& c : cases) {
    InputEndStateSet(0);
    CurrentNumberValueSet(store::ValueEmpty());
    RunningCommand().inputMode = c.mode;
    Script(c.script);
    const store::ValueHandle got = InputStepPoint(0, c.count, "Point");
    EXPECT_EQ(static_cast<size_t>(store::ValueCount(got)), c.points) << c.what;
    EXPECT_EQ(InputEndState(), c.endState) << c.what;
    EXPECT_EQ(StepBackFlag(), c.back) << c.what;
    EXPECT_EQ(Beeps(ui::ScriptLogTake()) > 0, c.beeped) << c.what;
  }
  RunningCommand().inputMode = 1;
  Script("chars 12.5\nkey ENTER\nclick L " + At(5, 5) + "\n");
  InputStepPoint(0, 1, "Point");
  EXPECT_FLOAT_EQ(store::ValueNumberGet(CurrentNumberValue()), 12.5f);
}

// The point command "the middle of an element": its pick step takes the
// click the waiting point step passed on; it answers the middle point.
int16_t MiddlePointCommand() {
  ++StepTest::calls;
  store::ValueHandle values[10];
  if (InputStepsRun(values) < 0) return 1;
  RunningCommand().stepValueList = geometry::ElementMidPoint(values[0]);
  return 0;
}

TEST_F(PointStep, APointCommandChangesTheModeAndRunsOnTheClick) {
  LineStore(100, 100, 300, 100);
  PageHandlerOverride(MiddlePointCommand);
  Script("chars pm\nkey ENTER\nclick L " + At(150, 100) + "\nchars pt\nkey ENTER\nclick L " +
         At(40, 40) + "\n");
  const store::ValueHandle got = InputStepPoint(0, 2, "Point");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(CommandInstalled(CommandInstallCount() - 1).item, 4);
  EXPECT_EQ(RunningCommand().inputMode, 1);
  ExpectPoints(got, {{200, 100}, {40, 40}});
}

}  // namespace
}  // namespace shell
