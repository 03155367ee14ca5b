// The choice box's measures, its answers during macro playback, the yes/no
// names and the failed-operation box.
#include <cstring>
#include <string>

#include "macros/record/macro_answers.h"
#include "macros/record/macro_pane.h"
#include "macros/variables/pattern_variables.h"
#include "platform/ui/script.h"
#include "shell/input/standard_prompts.h"
#include "shell/startup.h"
#include "store/tests/work_store_fixture.h"

namespace shell {
namespace {

// Checks the message boxes at two levels: the choice box's measuring as a plain calculation, and
// whole prompts run without a user. In the playback tests the answer comes from the macro state,
// which is set to playing and given one macro line before each call. The failed-operation test
// instead queues a scripted "box OK" first and afterwards takes the script log to see what was
// shown. Macro state and log outlive a single call, so the fixture resets the macros around each
// test and the tests empty the log themselves.
TEST(ChoiceBoxMeasure, WidthsAndColumns) {
  struct Case {
    const char* message;
    const char* buttons;
    int lines, labels, textWidth, buttonWidth, textColumn, buttonColumn;
  } cases[] = {
      // 10 x 0.7 truncated; labels 3 + 2 with the "/" give 6, plus one gap of 2.
      {"a\rbb\rcccccccccc", "abc/de", 3, 2, 7, 5, 2, 4},
      {"Go on?", "Yes/No", 1, 2, 4, 5, 2, 3},  // 6 -> 4; T = 6, B = 8 -> 5
      {"ok", "OK", 1, 1, 2, 2, 2, 4},
      {"", "", 0, 0, 0, 0, 2, 4},
  };
  for (const Case& c : cases) {
    const ChoiceBoxLayout b = ChoiceBoxMeasure(c.message, c.buttons);
    EXPECT_EQ(b.lines, c.lines) << c.message;
    EXPECT_EQ(b.labels, c.labels) << c.message;
    EXPECT_EQ(b.textWidth, c.textWidth) << c.message;
    EXPECT_EQ(b.buttonWidth, c.buttonWidth) << c.message;
    EXPECT_EQ(b.textColumn, c.textColumn) << c.message;
    EXPECT_EQ(b.buttonColumn, c.buttonColumn) << c.message;
    EXPECT_EQ(b.rows, c.lines + 2);
    // The wider of text and buttons decides: max(7, 5) + 5 = 12 in the first case, max(4, 5) + 5 =
    // 10 in the second, and 5 for an empty box.
    EXPECT_EQ(b.columns, std::max(c.textWidth, c.buttonWidth) + 5);
  }
}

TEST(ChoiceBoxMeasure, LongAndManyPartsAreCutToTheSlots) {
  const std::string longLine(200, 'x');
  // Seven message lines and, below, seven labels: more than the slots hold, and the last line and
  // first label are overlong as well.
  const std::string message = "1\r2\r3\r4\r5\r6\r" + longLine;
  const std::string buttons = std::string(90, 'b') + "/b/c/d/e/f/g";
  const ChoiceBoxLayout b = ChoiceBoxMeasure(message.c_str(), buttons.c_str());
  EXPECT_EQ(b.lines, kChoiceLinesMax);
  EXPECT_EQ(b.labels, kChoiceLabelsMax);
  EXPECT_EQ(std::strlen(b.labelText[0]), static_cast<size_t>(kChoiceLabelBytes));
  // Cutting the 90-byte label does not shift its neighbours: b, c, d and e still land in slots 1
  // to 4.
  EXPECT_STREQ(b.labelText[4], "e");
}

class Prompts : public storetest::WorkStoreTest {
 protected:
  void ListenersRegister() override { shell::HandlersRegister(); }
  void SetUp() override {
    WorkStoreTest::SetUp();
    macros::MacroTextReset();
  }
  void TearDown() override {
    macros::MacroTextReset();
    macros::PatternVariablesReset();
    WorkStoreTest::TearDown();
  }
};

// The answer is the one-based place of the macro's letter among the allowed letters, so "s" in
// "yns " gives 3, and 0 means not found.
TEST_F(Prompts, PlaybackAnswersFromTheMacroWithoutABox) {
  struct Case {
    const char* letters;
    const char* macro;
    int16_t answer;
  } cases[] = {
      {"yns ", "s", 3}, {"yn", "y", 1}, {"yn", "q", 0},  // a letter that is no answer
      {"", "y", 0},                                      // no letters: nothing to find
      {"yn", "", 0},                                     // the macro has no more lines
  };
  for (const Case& c : cases) {
    macros::MacroState().mode = 1;
    macros::MacroState().runState = 1;
    macros::MacroPlaybackSet(c.macro);
    EXPECT_EQ(ChoiceBoxRun("Go on?", "Question", "Yes/No", c.letters, 1), c.answer)
        << c.letters << c.macro;
  }
  // A box that was shown would have left a record in the log, so an empty log proves that the
  // macro alone answered.
  EXPECT_TRUE(platform::ui::ScriptLogTake().empty());
}

// The name selects the letters: "s" is third under "yesnomod" but unknown under "yesno". Trailing
// blanks in a name do not matter, while "yesnox" shows that a known beginning is not enough; an
// unknown name answers 0 even to "y".
TEST_F(Prompts, YesNoNamesPickTheirLetters) {
  macros::MacroState().mode = 1;
  macros::MacroState().runState = 1;
  struct Case {
    const char* name;
    const char* macro;
    int16_t answer;
  } cases[] = {
      {"yesnomod", "s", 3}, {"yesnoend ", "e", 3}, {"yesno", "s", 0},
      {"maybe", "y", 0},    {"yesnox", "y", 0},
  };
  for (const Case& c : cases) {
    macros::MacroPlaybackSet(c.macro);
    EXPECT_EQ(YesNoAsk(c.name), c.answer) << c.name;
  }
}

// Each box is captioned with what failed: a box with a blank caption (the
// full-disk box of a save) leaves the user guessing.
TEST_F(Prompts, IoErrorBoxTexts) {
  struct Case {
    int16_t kind;
    const char* text;
    const char* title;
  } cases[] = {
      {1, "The disk cannot be read or written.", "Disk"},
      {2, "The serial port does not answer.", "Serial port"},
      {3, "***** ERR IN QIO *****", "Error"},
      {7, "", "Error"},
  };
  for (const Case& c : cases) {
    platform::ui::ScriptAppend("box OK");
    EXPECT_EQ(IoErrorShow(c.kind), 0);
    const auto log = platform::ui::ScriptLogTake();
    // Asserted, not expected, because the next lines read the first record.
    ASSERT_EQ(log.size(), 1u) << c.kind;
    EXPECT_EQ(log[0].text, c.text);
    EXPECT_EQ(log[0].title, c.title);
  }
}

}  // namespace
}  // namespace shell
