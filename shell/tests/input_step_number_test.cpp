// The number and text steps driven by scripted input: typed numbers, the
// calculator (a cancelled calculator is no input), a command that answers
// with its number, typed texts and the interface file's texts; and the
// prompt and message lines a waiting step gets back after a nested command.
#include <fstream>

#include "files/interface_file.h"
#include "shell/environment.h"
#include "macros/record/macro_answers.h"
#include "shell/tests/input_step_fixture.h"

namespace shell {
namespace {

using testing::StepTest;
namespace ui = platform::ui;

TEST_F(StepTest, NumberStepTakesOneNumber) {
  struct Case {
    const char* what;
    int16_t count;
    bool macroOpen;
    std::string script;
    bool answered;
    float number;
    int16_t endState, back;
    bool beeped;
  } cases[] = {
      {"typed", 1, false, "chars 12.5\nkey ENTER\n", true, 12.5f, 0, 0, false},
      {"a text that is no number beeps", 1, false, "chars abc\nkey ENTER\nchars -3\nkey ENTER\n",
       true, -3.0f, 0, 0, true},
      {"a click beeps", 1, false, "click L 300 300\nchars 2\nkey ENTER\n", true, 2.0f, 0, 0, true},
      {"declined with the right button", -1, false, "click R 300 300\n", false, 0, 0, 0, false},
      {"declined with Enter alone", -1, false, "key ENTER\n", false, 0, 0, 0, false},
      {"Enter alone beeps where a number is needed", 1, false, "key ENTER\nchars 4\nkey ENTER\n",
       true, 4.0f, 0, 0, true},
      // The played macro gives "!", the right button.
      {"the right button in a macro answers 0", -1, true, "", true, 0.0f, 0, 0, false},
      {"cancelled", 1, false, "key PAUSE\n", false, 0, 3, 0, false},
      {"taken back", 1, false, "key BACK\n", false, 0, 0, 1, false},
      {"menu-bar command", 1, false, "menu " + std::to_string(10000 + table_.menuLine) + "\n",
       false, 0, 1, 0, false},
      {"popup command", 1, false, "menu " + std::to_string(20000 + table_.popupZoom) + "\n", false,
       0, 1, 0, false},
  };
  for (const Case& c : cases) {
    InputEndStateSet(0);
    macros::MacroState().mode = 0;
    if (c.macroOpen) macros::MacroPlaybackSet("!");
    if (!c.script.empty()) Script(c.script);
    const store::ValueHandle got = InputStepNumber(0, c.count, "Number");
    EXPECT_EQ(got.kind, c.answered ? store::kValueNumber : store::kValueEmpty) << c.what;
    if (c.answered) {
      EXPECT_FLOAT_EQ(store::ValueNumberGet(got), c.number) << c.what;
    }
    EXPECT_EQ(InputEndState(), c.endState) << c.what;
    EXPECT_EQ(StepBackFlag(), c.back) << c.what;
    EXPECT_EQ(Beeps(ui::ScriptLogTake()) > 0, c.beeped) << c.what;
    EXPECT_EQ(InputStepKind(), 3) << c.what;
  }
}

TEST_F(StepTest, CalculatorAnswersTheNumberStepAndItsCancelIsNoInput) {
  Environment().calculatorEntry = 1;
  Script("dialog 7.25\n");
  const store::ValueHandle got = InputStepNumber(0, 1, "Number");
  ASSERT_EQ(got.kind, store::kValueNumber);
  EXPECT_FLOAT_EQ(store::ValueNumberGet(got), 7.25f);
  auto log = ui::ScriptLogTake();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].title, "calculator");
  EXPECT_EQ(log[0].text, "Number");  // the text of "qinput1"

  // Cancel: no number, and the calculator is not opened again (the script
  // holds no second answer, so a second opening would end the run).
  const store::ValueHandle before = store::ValueNumberMake(4.0f);
  CurrentNumberValueSet(before);
  Script("dialog cancel\n");
  EXPECT_TRUE(store::ValueIsEmpty(InputStepNumber(0, 1, "Number")));
  EXPECT_EQ(InputEndState(), 3);
  EXPECT_FLOAT_EQ(store::ValueNumberGet(CurrentNumberValue()), 4.0f);
  EXPECT_EQ(ui::ScriptLogTake().size(), 1u);

  // While a macro is open the prompt line is used instead.
  InputEndStateSet(0);
  macros::MacroState().mode = 1;
  macros::MacroState().runState = 2;
  Script("chars 9\nkey ENTER\n");
  EXPECT_FLOAT_EQ(store::ValueNumberGet(InputStepNumber(0, 1, "Number")), 9.0f);
}

TEST_F(StepTest, ACancelledStepEndsTheCommandsSteps) {
  store::ValueHandle out[10];
  for (int16_t code : {10, 21, 30, 40}) {
    CommandStateSwitch(0);
    CommandStateSwitch(1);
    RunningCommand().stepCodes[0] = code;
    RunningCommand().stepCodes[1] = 10;
    RunningCommand().lineValueCounts[0] = 1;
    RunningCommand().firstPendingStep = 1;
    Script("key PAUSE\n");
    EXPECT_EQ(InputStepsRun(out), -1) << code;
    EXPECT_EQ(InputEndState(), 3) << code;
  }
}

// A command that works a number out (result mode 5).
int16_t NumberProducer() {
  ++StepTest::calls;
  CurrentNumberValueSet(store::ValueNumberMake(4.5f));
  return 0;
}

TEST_F(StepTest, ACommandOfResultModeFiveAnswersTheNumberStep) {
  PageHandlerOverride(NumberProducer);
  const store::ValueHandle remembered = store::ValueNumberMake(1.0f);
  CurrentNumberValueSet(remembered);
  Script("chars num\nkey ENTER\n");
  const store::ValueHandle got = InputStepNumber(0, 1, "Number");
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(got.kind, store::kValueNumber);
  EXPECT_FLOAT_EQ(store::ValueNumberGet(got), 4.5f);
  EXPECT_FLOAT_EQ(store::ValueNumberGet(CurrentNumberValue()), 1.0f);
}

TEST_F(StepTest, TextStepTakesATypedLineOrTheInterfaceFilesText) {
  auto text = [](store::ValueHandle v) {
    char buffer[257] = {};
    int16_t length = 0;
    store::ValueStringGet(v, buffer, length);
    return std::string(buffer, static_cast<size_t>(length));
  };
  Script("chars Sleeve\nkey ENTER\n");
  store::ValueHandle got = InputStepText(0, 1, "Name");
  EXPECT_EQ(got.kind, store::kValueString);
  EXPECT_EQ(text(got), "Sleeve");

  // Blanks belong to the text: only Enter ends it.
  Script("chars Front bodice size 38\nkey ENTER\n");
  EXPECT_EQ(text(InputStepText(0, 1, "Name")), "Front bodice size 38");
  EXPECT_TRUE(PromptNotice().empty());
  // A text longer than a text element holds is cut, and the user is told.
  Script("chars " + std::string(300, 'a') + "\nkey ENTER\n");
  EXPECT_EQ(text(InputStepText(0, 1, "Name")), std::string(255, 'a'));
  EXPECT_EQ(PromptNotice(), "The text was cut to 255 characters.");
  PromptNoticeSet(nullptr);

  // Under an interface file the text comes from it: no script is needed.
  std::ofstream("answers.itf") << "[COM,Back\n";
  ASSERT_EQ(files::InterfaceFileOpenClose(0, "answers.itf"), 0);
  EXPECT_EQ(text(InputStepText(0, 1, "Name")), "Back");
  files::InterfaceFileOpenClose(-1, nullptr);

  struct Case {
    std::string script;
    int16_t count, endState, back;
  } cases[] = {
      {"click R 300 300\n", -1, 0, 0},
      {"key PAUSE\n", 1, 3, 0},
      {"key BACK\n", 1, 0, 1},
      {"key ESC\n", 1, 3, 0},  // Escape ends the input as cancelled
      {"menu " + std::to_string(10000 + table_.menuLine) + "\n", 1, 1, 0},
  };
  for (const Case& c : cases) {
    InputEndStateSet(0);
    Script(c.script);
    EXPECT_TRUE(store::ValueIsEmpty(InputStepText(0, c.count, "Name"))) << c.script;
    EXPECT_EQ(InputEndState(), c.endState) << c.script;
    EXPECT_EQ(StepBackFlag(), c.back) << c.script;
  }
}

// A nested command that asks with its own message line and is declined;
// the second one notes the prompt line it finds.
std::string promptSeen;
int16_t DeclinedPick() {
  if (++StepTest::calls == 2) promptSeen = PromptLineTextGet();
  char line[43];
  CommandLineText(1, line);
  EXPECT_STREQ(line, "Zoom where");
  InputStepPick(1, 0, nullptr);
  return 0;
}

TEST_F(StepTest, AWaitingStepGetsItsPromptAndLinesBackAfterANestedCommand) {
  LineStore(100, 100, 300, 100);
  Install("line");
  PageHandlerOverride(DeclinedPick);
  const std::string popup = "menu " + std::to_string(20000 + table_.popupZoom) + "\nclick R 5 5\n";
  Script(popup + popup + "click L " + At(200, 100) + "\n");
  const store::ValueHandle got = InputStepPick(2, 0, nullptr);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Elements(got), (std::vector<int16_t>{1}));
  // The second popup command found the waiting step's own prompt, with only
  // its own name after it.
  EXPECT_EQ(promptSeen, ">[line] End point[Zoom in] ");
  char line[43];
  CommandLineText(2, line);
  EXPECT_STREQ(line, "End point");
}

}  // namespace
}  // namespace shell
