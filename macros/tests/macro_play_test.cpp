// Playing a macro: tokens, their classes and replacements, scalars asked,
// and calls of one macro from another.
#include <gtest/gtest.h>

#include <string>

#include "macros/record/macro_data.h"
#include "macros/record/macro_file.h"
#include "macros/record/macro_play.h"
#include "macros/tests/macro_fixture.h"
#include "display/input/input_state.h"
#include "platform/ui/dialogs.h"
#include "store/environment/macro_state.h"

namespace macros {
namespace {

using macrotest::MacroTest;

// The tests enter the player at different depths: MacroLineCurrentGet cuts raw tokens from the
// current line, MacroArgParse classifies one token and puts scalar values in place of their names,
// and MacroNextToken hands out played tokens until the run ends. MacroCall moves between a macro
// and the one it calls. They share the lines and lists in Macro() and the run state, current line,
// stop line and depth in store::MacroState(). A test that plays calls Start first and sets the run
// state and stop line afterwards by hand.
class MacroPlay : public MacroTest {
 protected:
  std::vector<std::string> Tokens() {
    std::vector<std::string> out;
    // The bound ends the loop even if the reader fails to report the end of the line, so that such
    // an error shows as a wrong list and not as a hang.
    for (int guard = 0; guard < 50; ++guard) {
      char token[kTokenMax];
      int16_t length = 0;
      // A return of 1 means that there was no token at this place, as between two blanks. It is
      // kept as a marker so that a case can check where it happened.
      if (MacroLineCurrentGet(token, &length) == 1) {
        out.push_back("<skipped>");
        continue;
      }
      // A length of 0 with a normal return marks the end of the line or the start of its comment.
      if (length == 0) break;
      out.emplace_back(token, static_cast<size_t>(length));
    }
    return out;
  }
  struct Parsed {
    std::string text;
    int16_t cls = 0, sub = 0, item = 0, status = 0;
  };
  static Parsed Parse(const std::string& token, int16_t snap = 0) {
    // The buffer has the full token size because the parser writes the replaced text back into it,
    // and that can be longer: "@w" has 2 characters and its value "   2.50000" has 10.
    char buffer[kTokenMax] = {};
    std::snprintf(buffer, sizeof buffer, "%s", token.c_str());
    int16_t length = static_cast<int16_t>(token.size());
    Parsed p;
    p.status = MacroArgParse(buffer, &length, &p.sub, &p.item, &p.cls, snap);
    // The length is both input and output, so the text is taken with the length the parser left
    // and not with that of the token passed in.
    p.text.assign(buffer, static_cast<size_t>(length));
    return p;
  }
};

TEST_F(MacroPlay, LinesAreCutIntoTokens) {
  // Braces hold a token together across blanks, and one left open runs to the end of the line. A
  // semicolon ends the tokens, so a line that begins with one gives none.
  struct Case {
    const char* line;
    std::vector<std::string> tokens;
  } cases[] = {
      {"@Lpz3 >@zp7 ;move it", {"@Lpz3", ">@zp7"}},
      {"a  b", {"a", "<skipped>", "b"}},
      {"{Draw,Line two} [Yes] x1,y2", {"{Draw,Line two}", "[Yes]", "x1,y2"}},
      {"{unclosed group", {"{unclosed group"}},
      {";only a comment", {}},
  };
  for (const Case& c : cases) {
    // Reading moves a position forward in the shared state, so each case begins with a fresh one.
    Reset();
    Start({c.line});
    store::MacroState().runState = store::kMacroPlaying;
    EXPECT_EQ(Tokens(), c.tokens) << c.line;
  }
}

TEST_F(MacroPlay, TokensAreClassifiedAndSymbolsReplaced) {
  Start();
  Add(kListScal, "@w", 2.5f);
  Add(kListScal, "@h", 2.0f);
  Add(kListScal, "@k", 2.0f);
  Add(kListScal, "@one", 1.0f);
  Add(kListPick, "@pz3");
  // A scalar alone fills ten columns: without a sign it stands at the right, with a sign at the
  // left, and a plus is dropped. Inside a coordinate it is put in without padding. A written item
  // number such as :2 is also reported in item, while one taken from a scalar, :@k, shows up in
  // the text and leaves item at 0. A bracketed text that matches no choice still parses with
  // status 0 and is told apart by kChoiceNone.
  struct Case {
    const char* token;
    int16_t snap;
    const char* text;
    int16_t cls, sub, item;
  } cases[] = {
      {"-@w", 0, "-2.50000  ", kArgTyped, 0, 0},
      {"+@w", 0, "2.50000   ", kArgTyped, 0, 0},
      {"@w", 0, "   2.50000", kArgTyped, 0, 0},
      {"dx@one,dy-@h", 0, "dx1.00000,dy-2.00000", kArgTyped, kArgSubCoordinate, 0},
      {"x12.5,y3", 0, "x12.5,y3", kArgTyped, kArgSubCoordinate, 0},
      {"@pz3:2", 0, "@pz3:2", kArgTyped, 0, 2},
      {"@pz3:@k", 0, "@pz3:2", kArgTyped, 0, 0},
      {"@pz3", 0, "@pz3", kArgTyped, 0, 0},
      {"@Lpz3:4", 2, "@Lpz3:4", kArgClick, kArgSubClick, 4},
      {"{Draw,Line}", 0, "{Draw,Line}", kArgClick, kArgSubClick, 0},
      {"!", 0, "!", kArgClick, kArgSubRight, 0},
      {"[No]", 0, "[No]", kArgChoice, 2, 0},
      {"[Nothing like it]", 0, "[Nothing like it]", kArgChoice, kChoiceNone, 0},
      {"12", 0, "12", kArgTyped, 0, 0},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.token, c.snap);
    EXPECT_EQ(p.status, 0) << c.token;
    EXPECT_EQ(p.text, c.text) << c.token;
    EXPECT_EQ(p.cls, c.cls) << c.token;
    EXPECT_EQ(p.sub, c.sub) << c.token;
    EXPECT_EQ(p.item, c.item) << c.token;
  }
}

TEST_F(MacroPlay, AMissingScalarIsAskedAndKeptUnlessItsNameBeginsWithS0) {
  Start();
  // The first two texts answer the questions for the value and the comment of @w. The third is the
  // value of @s0w, and a question for its comment would find the queue empty and count as
  // abandoned.
  typed_ = {"3.5", "the width", "4.25"};
  int16_t whole = 0;
  float value = 0;
  EXPECT_EQ(MacroScalarGet("@w", 1, 2, &whole, &value), 0);
  EXPECT_FLOAT_EQ(value, 3.5f);
  // The whole number drops the fraction, so 3.5 gives 3.
  EXPECT_EQ(whole, 3);
  int16_t index = 0;
  ASSERT_EQ(MacroSymbolFind("@w", 2, kListScal, &index), kListScal);
  EXPECT_STREQ(MacroCommentText(Macro().lists[kListScal - 1][index].comment), "the width");
  EXPECT_EQ(MacroScalarGet("@s0w", 1, 4, &whole, &value), 0);
  EXPECT_FLOAT_EQ(value, 4.25f) << "the value is used";
  EXPECT_EQ(Macro().counts[kListScal - 1], 1) << "but no scalar is kept for @s0w";
  EXPECT_EQ(prompts_.size(), 3u) << "no comment is asked for @s0w";
}

TEST_F(MacroPlay, AnAbandonedScalarQuestionStopsThePlayedMacro) {
  Start({"-@w"});
  store::MacroState().runState = store::kMacroPlaying;
  // With nothing queued the fixture returns an empty value and reports the end state
  // kInputEndCommand.
  typed_ = {};  // the user abandons
  const Parsed p = Parse("-@w");
  EXPECT_EQ(p.status, 0) << "a signed scalar left unanswered stays as it is";
  const Parsed q = Parse("@w");
  // Without a sign the same unanswered scalar gives status 1, and the run state falls back from
  // playing to recording.
  EXPECT_EQ(q.status, 1);
  EXPECT_EQ(store::MacroState().runState, store::kMacroRecording);
}

TEST_F(MacroPlay, ACallTakesInputsGivesOutputsAndRestoresTheCallersLists) {
  Spit("sub.mac",
       "<<COMMAND>>[sub]\r\n   1: {Draw,Line}\r\n<<END>>\r\n<<DIG>>\r\n<<PICK>>\r\n<<TEXT>>\r\n"
       "<<SCAL>>\r\n@r;7.000:result\r\n@in;0.000:input\r\n");
  // The names before & are inputs, those after it outputs, and ! closes the list. Inputs go by
  // position: the caller's @a supplies the macro's @in.
  Start({"sub @a & @r !", "after"});
  // Called macros are looked up in this folder, and Spit wrote sub.mac to the current one.
  StateFolderForTest(".");
  Add(kListScal, "@a", 1.5f);
  Add(kListPick, "@keep");
  store::MacroState().runState = store::kMacroPlaying;
  store::MacroState().stopLine = 1;
  ASSERT_EQ(MacroCall(kCallEnter), 0);
  EXPECT_EQ(store::MacroState().depth, 1);
  EXPECT_EQ(Macro().args[1].inCount, 1);
  EXPECT_EQ(Macro().args[1].outCount, 1);
  EXPECT_EQ(MacroLevelLineCount(), 1);
  // While the call lasts the line functions see the called macro's lines, counted from 0 and
  // without the number in front of them in the file.
  EXPECT_EQ(MacroLevelLine(0), "{Draw,Line}");
  int16_t index = 0;
  ASSERT_EQ(MacroSymbolFind("@a", 2, kListScal, &index), kListScal);
  // Entries from MacroListBase onward belong to the called macro and those below it to the caller,
  // so this position shows that @a was found among the called macro's own scalars.
  EXPECT_GE(index, MacroListBase(kListScal)) << "the input reaches the called macro's own entry";
  EXPECT_FLOAT_EQ(Macro().lists[kListScal - 1][index].scalar, 1.5f);
  // @r stands first in the SCAL section of the file and so lies right at the base. Changing its 7
  // to 9 shows that the return hands back the current value and not the one loaded.
  Macro().lists[kListScal - 1][0 + MacroListBase(kListScal)].scalar =
      9.0f;  // @r changed in the call
  ASSERT_EQ(MacroCall(kCallReturn), 0);
  EXPECT_EQ(store::MacroState().depth, 0);
  EXPECT_EQ(store::MacroState().currentLine, 1) << "past the call line";
  EXPECT_EQ(MacroLevelLineCount(), 2);
  // The called macro had two scalars, but just the output @r passes to the caller. The input's
  // entry goes away with the call.
  ASSERT_EQ(Macro().counts[kListScal - 1], 2) << "the caller's @a, and @r given back";
  EXPECT_EQ(MacroSymbolName(Macro().lists[kListScal - 1][1]), "@r");
  EXPECT_FLOAT_EQ(Macro().lists[kListScal - 1][1].scalar, 9.0f);
  EXPECT_EQ(Macro().counts[kListPick - 1], 1);
}

TEST_F(MacroPlay, ACallWithOnlyAnOutputArgument) {
  // The file ends after its commands and has no list sections, and the call is still accepted.
  Spit("sub.mac", "<<COMMAND>>[sub]\r\n   1: x\r\n<<END>>\r\n");
  Start({"sub & @r !"});
  StateFolderForTest(".");
  store::MacroState().runState = store::kMacroPlaying;
  ASSERT_EQ(MacroCall(kCallEnter), 0);
  EXPECT_EQ(Macro().args[1].inCount, 0);
  // With & directly after the macro's name the input count stays 0, and @r must be counted as an
  // output.
  EXPECT_EQ(Macro().args[1].outCount, 1);
  EXPECT_STREQ(Macro().argNames[Macro().args[1].outFirst], "@r");
}

TEST_F(MacroPlay, CallsOutsideTheFolderOrTooDeepAreRefused) {
  Spit("self.mac", "<<COMMAND>>[self]\r\n   1: self\r\n<<END>>\r\n");
  struct Case {
    const char* line;
    const char* why;
  } cases[] = {
      {"../self", "a name that leaves the folder"},
      {"/tmp/self", "a path"},
      {"missing", "a macro that is not there"},
  };
  for (const Case& c : cases) {
    Reset();
    Start({c.line});
    StateFolderForTest(".");
    store::MacroState().runState = store::kMacroPlaying;
    // Reset does not empty the fixture's boxes, so without this the count of one message for a
    // refused call would include those of the cases before.
    boxes_.clear();
    EXPECT_EQ(MacroCall(kCallEnter), 1) << c.why;
    EXPECT_EQ(store::MacroState().depth, 0) << c.why;
    EXPECT_EQ(boxes_.size(), 1u) << c.why;
  }
  // A macro that calls itself stops at the fourth level.
  Reset();
  Start({"self"});
  StateFolderForTest(".");
  store::MacroState().runState = store::kMacroPlaying;
  // Counts the calls that succeed. The loop also stops at 10, so it ends even if the depth limit
  // does not hold.
  int calls = 0;
  while (MacroCall(kCallEnter) == 0 && calls < 10) ++calls;
  EXPECT_EQ(calls, kMacroDepthMax);
  // The refused call must leave the depth where the last successful one put it.
  EXPECT_EQ(store::MacroState().depth, kMacroDepthMax);
}

TEST_F(MacroPlay, PlayingEndsAfterTheStopLine) {
  Start({"a", "b", "c"});
  store::MacroState().runState = store::kMacroRunToStop;
  // Lines are counted from 0 and the stop line itself is still played, so 1 lets "a" and "b"
  // through and holds back "c".
  store::MacroState().stopLine = 1;
  MacroPlayedToken t;
  ASSERT_TRUE(MacroNextToken(t));
  EXPECT_EQ(t.text, "a");
  ASSERT_TRUE(MacroNextToken(t));
  EXPECT_EQ(t.text, "b");
  EXPECT_FALSE(MacroNextToken(t)) << "line 3 is past the stop line";
  EXPECT_EQ(store::MacroState().runState, store::kMacroRecording) << "recording goes on";
  EXPECT_EQ(store::MacroState().mode, store::kMacroOn);
}

TEST_F(MacroPlay, APlayedFileEndsTheFacilityAtItsEnd) {
  Start({"a"});
  store::MacroState().runState = store::kMacroPlaying;
  store::MacroState().stopLine = 0;
  MacroPlayedToken t;
  ASSERT_TRUE(MacroNextToken(t));
  EXPECT_FALSE(MacroNextToken(t));
  // Here the run state was kMacroPlaying, and reaching the end turns the facility off. After
  // kMacroRunToStop, as in the test before, it stays on and goes back to recording.
  EXPECT_EQ(store::MacroState().mode, store::kMacroOff);
}

// The Pause key pending while a macro plays is asked about before the next
// token is read: No plays on, Yes stops the macro.
TEST_F(MacroPlay, APendingPauseKeyAsksWhetherToStop) {
  const auto run = [this](std::initializer_list<const char*> lines, int answer, bool token) {
    SCOPED_TRACE(answer);
    Reset();
    // The boxes belong to the fixture and outlast Reset, so the second run would otherwise count
    // the first run's question too.
    boxes_.clear();
    Start(lines);
    store::MacroState().runState = store::kMacroPlaying;
    boxAnswer_ = answer;
    // Puts the Pause key in the input state as if it had been pressed, so that the next read of a
    // token finds it waiting.
    display::InputStateCurrent().keyClass = 4;
    MacroPlayedToken t;
    EXPECT_EQ(MacroNextToken(t), token);
    EXPECT_EQ(boxes_.size(), 1u) << "asked once";
    EXPECT_EQ(display::InputStateCurrent().keyClass, 0) << "the key is taken";
    // The token is filled only when one is returned, so its text is compared just for the answer
    // No.
    if (token) {
      EXPECT_EQ(t.text, "b");
    }
    EXPECT_EQ(store::MacroPlayingNow(), token);
  };
  run({"b"}, platform::ui::IDNO, true);
  run({"b"}, platform::ui::IDYES, false);
}

}  // namespace
}  // namespace macros
