// The pick step driven by scripted clicks and keys: picks near a click,
// the right button, Enter, Backspace and cancel, the prompt message, nested
// popup commands and function keys, the chain pick and the box picks.
#include <cstring>

#include "grading/run/grading_correction.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "shell/commands/command_run.h"
#include "shell/input/pick_box.h"
#include "shell/tests/input_step_fixture.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_queries.h"

namespace shell {
namespace {

using testing::StepTest;
namespace ui = platform::ui;

// Every test starts with two horizontal lines from x 100 to 300, one at y 100 and one at y 300.
// The scripts click on them at x 200 and use (600, 500) as a spot where nothing is hit.
class PickStep : public StepTest {
 protected:
  void SetUp() override {
    StepTest::SetUp();
    a_ = LineStore(100, 100, 300, 100);
    b_ = LineStore(100, 300, 300, 300);
    // The expected lists below name the lines by the literal numbers 1 and 2. A failed assertion
    // here keeps the test body from running against other numbers.
    ASSERT_EQ(a_, 1);
    ASSERT_EQ(b_, 2);
  }
  int16_t a_ = 0, b_ = 0;
};

TEST_F(PickStep, CollectsPicksByScriptUntilTheListEnds) {
  const std::string onA = "click L " + At(200, 100) + "\n";
  const std::string onB = "click L " + At(200, 300) + "\n";
  const std::string empty = "click L " + At(600, 500) + "\n";
  struct Case {
    const char* what;
    // A positive count wants that many picks, and there the right button picks like the left. A
    // negative count lets the user stop sooner: -1 takes one pick or none, and -9 or -3 runs until
    // Enter or the right button.
    int16_t count;
    std::string script;
    std::vector<int16_t> picked;
    // The end state is 0 for a normal end, 1 for a menu-bar command and 3 for a cancel; the last
    // two drop the picks already made. back is 1 when Backspace finds nothing left to take back.
    int16_t endState, back;
    bool beeped;
  } cases[] = {
      {"two wanted", 2, onA + empty + onB, {1, 2}, 0, 0, true},
      {"one that may be declined, taken", -1, onB, {2}, 0, 0, false},
      {"one that may be declined, declined", -1, "click R " + At(600, 500) + "\n", {}, 0, 0, false},
      {"open list ended by Enter", -9, onA + onB + onA + "key ENTER\n", {1, 2, 1}, 0, 0, false},
      {"open list ended by the right button", -3, onB + "click R 10 10\n", {2}, 0, 0, false},
      {"right button picks when a count is wanted",
       1,
       "click R " + At(200, 300) + "\n",
       {2},
       0,
       0,
       false},
      {"backspace takes back the last", 2, onA + "key BACK\n" + onB + onA, {2, 1}, 0, 0, false},
      {"backspace with nothing collected", 2, onA + "key BACK\nkey BACK\n", {}, 0, 1, false},
      {"cancelled", 2, onA + "key PAUSE\n", {}, 3, 0, false},
      {"menu-bar command",
       2,
       "menu " + std::to_string(10000 + table_.menuLine) + "\n",
       {},
       1,
       0,
       false},
  };
  for (const Case& c : cases) {
    // Reset for each case, so that the 3 left by the cancelled case cannot pass for the next one's
    // result.
    InputEndStateSet(0);
    Script(c.script);
    const store::ValueHandle got = InputStepPick(0, c.count, "Pick;the rest");
    EXPECT_EQ(Elements(got), c.picked) << c.what;
    EXPECT_EQ(InputEndState(), c.endState) << c.what;
    EXPECT_EQ(StepBackFlag(), c.back) << c.what;
    // A click on the empty spot beeps and collects nothing, but the step goes on: the first case
    // still ends with {1, 2}.
    EXPECT_EQ(Beeps(ui::ScriptLogTake()) > 0, c.beeped) << c.what;
    EXPECT_EQ(InputStepKind(), 1) << c.what;
  }
  EXPECT_EQ(CapturedMenuId(), 10000 + table_.menuLine);  // left for the reader
}

TEST_F(PickStep, APickKeepsItsPositionAndView) {
  // One unit above the line's y of 100, so a position moved onto the line would differ from the
  // one clicked.
  Script("click L " + At(150, 101) + "\n");
  const store::ValueHandle got = InputStepPick(0, 1, "Pick");
  const store::ValueHandle item = store::ValueListItems(got, 1, 1);
  EXPECT_EQ(item.kind, store::kValueElementRef);
  EXPECT_EQ(item.tag, 1);    // work file
  EXPECT_EQ(item.count, 1);  // view
  int16_t view = 0, position[2] = {};
  display::ValuePositionGet(item, view, position);
  EXPECT_EQ(std::to_string(position[0]) + " " + std::to_string(position[1]), At(150, 101));
  const auto p = Points(geometry::ValuePickPoint(item));
  ASSERT_EQ(p.size(), 1u);
  // A click lands on a whole pixel, so the way back to drawing units can be off by a fraction.
  EXPECT_NEAR(p[0].x, 150.0f, 1.0f);
}

TEST_F(PickStep, PromptComesFromTheTextOrTheCommandsMessageLine) {
  // Line 11 has no prompt and no count: the step ends at once.
  EXPECT_TRUE(store::ValueIsEmpty(InputStepPick(11, 5, "ignored")));
  EXPECT_EQ(RunningCommand().stepWantedCount, 0);

  PromptMessageSet(1, 0, 4, "Pick the seam;more words");
  EXPECT_EQ(std::string(RunningCommand().stepPromptText), "Pick the seam");
  EXPECT_EQ(RunningCommand().stepWantedCount, 4);
  const std::string longText(120, 'p');
  PromptMessageSet(1, 0, 1, longText.c_str());
  // A prompt of 120 characters is cut to 78.
  EXPECT_EQ(RunningCommand().stepPromptLength, 78);

  Install("line");
  PromptMessageSet(1, 2, 0, nullptr);
  EXPECT_EQ(std::string(RunningCommand().stepPromptText), "End point");
  EXPECT_EQ(RunningCommand().stepWantedCount, -1);

  // Mode 2: the prompt, the count collected and the current number.
  PromptLineShow(0);
  PromptMessageSet(1, 0, 3, "Pick");
  RunningCommand().stepValueList =
      store::ValueListCombine(ValueListSingle(1, 1), ValueListSingle(1, 2));
  CurrentNumberValueSet(store::ValueNumberMake(12.5f));
  PromptMessageSet(2, 0, 0);
  // The count is padded to four characters and the number to six.
  EXPECT_EQ(std::string(PromptLineTextGet()), ">Pick[   2 ]Num[  12.5]");
  CurrentNumberValueSet(store::ValueNumberMake(0.00001f));
  PromptLineShow(0);
  PromptMessageSet(3, 0, 0);
  // Mode 3 leaves the bare mark, although a prompt, two picks and a number were set before it.
  EXPECT_EQ(std::string(PromptLineTextGet()), ">");

  // Grading correction and its check name themselves before the mark.
  grading::GradingCorrectionMode() = grading::kCorrectionOn;
  PromptLineShow(0);
  EXPECT_EQ(std::string(PromptLineTextGet()), "[G1]>");
  grading::GradingCorrectionMode() = grading::kCorrectionCheck;
  PromptLineShow(0);
  EXPECT_EQ(std::string(PromptLineTextGet()), "[G2]>");
  grading::GradingCorrectionMode() = grading::kCorrectionOff;
}

// A popup command run while a pick step waits picks an element of its own.
int16_t PickingHandler() {
  ++StepTest::calls;
  // The waiting step takes the nested command's picks from this list.
  RunningCommand().stepValueList = InputStepPick(0, 1, "Nested");
  return 0;
}

TEST_F(PickStep, APopupCommandRunsNestedAndItsPicksJoinTheWaitingList) {
  PageHandlerOverride(PickingHandler);
  // The first click answers the waiting step, the second the nested one started by the popup
  // command, and Enter then ends the waiting open list. Popup ids start from 20000, menu-bar ids
  // from 10000.
  Script("click L " + At(200, 100) + "\nmenu " + std::to_string(20000 + table_.popupZoom) +
         "\nclick L " + At(200, 300) + "\nkey ENTER\n");
  const int16_t depth = CommandNestingDepth();
  const store::ValueHandle got = InputStepPick(0, -5, "Pick");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Elements(got), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(CommandNestingDepth(), depth);
  EXPECT_EQ(InputStepKind(), 1);
  ASSERT_GE(CommandInstallCount(), 1);
  EXPECT_EQ(CommandInstalled(CommandInstallCount() - 1).item, 2);
}

int16_t CountingHandler() {
  ++StepTest::calls;
  return 0;
}

TEST_F(PickStep, FunctionKeyCommandsRunNestedOrAreHandedBack) {
  PageHandlerOverride(CountingHandler);
  Script("click L " + At(200, 100) + "\nkey F7\nclick L " + At(200, 300) + "\n");
  EXPECT_EQ(Elements(InputStepPick(0, 2, "Pick")), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(CommandInstalled(CommandInstallCount() - 1).item, 7);

  // From here a function key is handed back instead of run: F7 returns as -107 in place of the
  // list, the first pick is gone, and calls stays at 1.
  display::ValueCommandCode(1);
  Script("click L " + At(200, 100) + "\nkey F7\n");
  const store::ValueHandle got = InputStepPick(0, 2, "Pick");
  EXPECT_EQ(got.kind, store::kValueCommandCode);
  EXPECT_EQ(display::ValueCommandCode(6, got), -107);
  EXPECT_EQ(display::ValueCommandCode(5), 0);
  EXPECT_EQ(calls, 1);
}

TEST_F(PickStep, ChainFollowsElementsEndToEnd) {
  // A closed triangle from the first line: c and d meet its ends.
  const int16_t c = LineStore(300, 100, 200, 250);
  const int16_t d = LineStore(200, 250, 100, 100);
  int16_t screen[2] = {};
  // The pick lies nearer the left end, yet the chain leaves by the right end at (300, 100), which
  // gives the order a_, c, d.
  geometry::PointF pick{120, 100};
  display::ViewWorldToScreen(1, &pick, screen);
  const store::ValueHandle picked = ValueListMake(1, screen, &pick, 1, 1, a_);
  EXPECT_EQ(Elements(InputStepPickSecond(1, picked, {})), (std::vector<int16_t>{a_, c, d}));
  // The same pick passed as the third argument alone gives nothing.
  EXPECT_TRUE(store::ValueIsEmpty(InputStepPickSecond(1, {}, picked)));

  // A fork at the far end: the user picks the way on.
  const int16_t e = LineStore(200, 250, 200, 400);
  // At (200, 250) both d and e go on from c. The click lies on e, whose far end meets nothing, so
  // the chain stops there.
  Script("click L " + At(200, 350) + "\n");
  EXPECT_EQ(Elements(InputStepPickSecond(1, picked, {})), (std::vector<int16_t>{a_, c, e}));
  const auto log = ui::ScriptLogTake();
  EXPECT_EQ(Beeps(log), 0);
}

TEST_F(PickStep, BoxPicksAroundAPointOrInsideACorner) {
  const store::ValueHandle p1 = geometry::PointValueMake(50, 50);
  const store::ValueHandle p2 = geometry::PointValueMake(350, 200);
  // Modes 1 and 2 take two opposite corners. This box ends at y 200 and misses the line at y 300;
  // the next reaches y 310 and holds both.
  EXPECT_EQ(Elements(PickListInBox(1, p1, p2)), (std::vector<int16_t>{a_}));
  EXPECT_EQ(Elements(PickListInBox(2, p1, geometry::PointValueMake(350, 310))),
            (std::vector<int16_t>{a_, b_}));
  // Mode 0 searches around the first point and needs no second.
  EXPECT_EQ(Elements(PickListInBox(0, geometry::PointValueMake(200, 300), {})),
            (std::vector<int16_t>{b_}));
  // A missing corner, or a number where a point belongs, gives an empty list.
  EXPECT_TRUE(store::ValueIsEmpty(PickListInBox(1, p1, {})));
  EXPECT_TRUE(store::ValueIsEmpty(PickListInBox(0, store::ValueNumberMake(3), p2)));

  store::ValueHandle out;
  EXPECT_EQ(PickBoxAtPoint(300, 300, &out), 1);
  EXPECT_EQ(Elements(out), (std::vector<int16_t>{b_}));
  EXPECT_EQ(PickBoxAtPoint(600, 600, &out), 0);
  // Neither the hit nor the miss may leave another draw mode behind.
  EXPECT_EQ(display::DrawModeGet(), 0);
  EXPECT_TRUE(store::ValueIsEmpty(ValueListSingle(1, 0)));
}

}  // namespace
}  // namespace shell
