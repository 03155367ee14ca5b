// Recording values into the macro, binding produced ones while playing,
// deleted elements, the list tables, the file list and the editor.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "macros/record/macro_data.h"
#include "macros/commands/macro_lists.h"
#include "macros/record/macro_menu.h"
#include "macros/record/macro_record.h"
#include "macros/tests/macro_fixture.h"
#include "store/environment/macro_state.h"

namespace macros {
namespace {

using macrotest::MacroTest;

// Drives the recorder through its free functions and checks what they leave in the shared macro
// record and run state. A test loads lines with Start, queues the answers to coming questions in
// typed_, hands in values, then reads back the line text, the symbol lists or prompts_. Recording,
// setting and value lookups return 0 on success; a lookup that finds no value returns 1 and can
// move the run state to waiting, so a test may have to set that state again. List ids count from
// one, hence the id minus one as index.
class MacroRecord : public MacroTest {
 protected:
  static store::ValueHandle Ref(int16_t element, float x, float y) {
    return geometry::ElementRefValueMake(1, 1, element, x, y);
  }
  static std::string Line0() { return Macro().lines[0]; }
};

TEST_F(MacroRecord, APickIsNamedWithTheSideLetterOfItsEnd) {
  const int16_t flat = Line(0, 0, 10, 2);   // more horizontal than vertical
  const int16_t steep = Line(0, 0, 2, 10);  // more vertical
  struct Case {
    int16_t element;
    float x, y;
    char side;
  } cases[] = {
      {flat, 7, 1.5f, 'R'},
      {flat, 2, 0.5f, 'L'},
      {steep, 1, 8, 'U'},
      {steep, 1, 2, 'D'},
  };
  // The longer extent picks the pair of letters and the line's middle splits it: flat spans 10 by
  // 2, so x = 7 lies past the middle 5 and gives R, while x = 2 gives L. steep is judged by y in
  // the same way.
  for (const Case& c : cases)
    EXPECT_EQ(MacroSideLetter(Ref(c.element, c.x, c.y)), c.side) << c.x << "," << c.y;

  Start({""});
  typed_ = {"seam", ""};  // the name; no comment (the name is taken)
  store::ValueHandle pick = Ref(flat, 7, 1.5f);
  ASSERT_EQ(MacroRecordPick(&pick, kRecordPick), 0);
  EXPECT_EQ(Line0(), "@Rseam ");
  // Picked again, left of the middle: the same symbol, its side, no question.
  store::ValueHandle again = Ref(flat, 2, 0.5f);
  // This reference carries another point than the first, so the match with the known symbol rests
  // on the element and not on the whole value.
  ASSERT_EQ(MacroRecordPick(&again, kRecordPick), 0);
  EXPECT_EQ(Line0(), "@Rseam @Lseam ");
  EXPECT_EQ(prompts_.size(), 2u);
  EXPECT_STREQ(MacroCommentText(Macro().lists[kListPick - 1][0].comment), "@seam");
}

TEST_F(MacroRecord, APendingNameIsTakenWithoutAQuestion) {
  const int16_t e = Line(0, 0, 10, 0);
  Start({"@front "});
  store::MacroState().caretColumn = 7;
  // The pending name makes the next pick skip its name question and leave the line alone, so the
  // one queued answer goes to the comment.
  MacroPendingAdd("@front", 6);
  typed_ = {"front edge"};  // the comment
  store::ValueHandle pick = Ref(e, 5, 0);
  ASSERT_EQ(MacroRecordPick(&pick, kRecordPick), 0);
  EXPECT_EQ(Line0(), "@front ") << "already written when it was typed";
  EXPECT_EQ(prompts_.size(), 1u) << "only the comment is asked";
  int16_t index = 0;
  EXPECT_EQ(MacroSymbolFind("@front", 6, kListPick, &index), kListPick);
}

TEST_F(MacroRecord, NoNameForAScalarWritesAnExclamationMarkAndKeepsNothing) {
  Start({""});
  typed_ = {""};
  store::ValueHandle v = store::ValueNumberMake(12.0f);
  ASSERT_EQ(MacroRecordPick(&v, kRecordScalar), 0);
  EXPECT_EQ(Line0(), "! ");
  EXPECT_EQ(Macro().counts[kListScal - 1], 0);
}

TEST_F(MacroRecord, AMadeElementIsNamedWhileRecordingAndBoundWhilePlaying) {
  const int16_t first = Line(0, 0, 10, 0);
  Start({""});
  store::ValueHandle made = Ref(first, 0, 0);
  // Automatic names take their number from pickCounter, so handing in the same value twice gives
  // two symbols, @zp0 and @zp1, and leaves the counter at 2.
  ASSERT_EQ(MacroRecordPick(&made, kRecordMadeElement), 0);
  ASSERT_EQ(MacroRecordPick(&made, kRecordMadeElement), 0);
  EXPECT_EQ(Line0(), ">@zp0 >@zp1 ");
  EXPECT_EQ(Macro().pickCounter, 2);

  // Played: the token names the element this run made.
  Reset();
  Start({">@zp7 @zp7"});
  // While playing, the name comes from the token behind the ">" in the line, so line and run state
  // must be in place before the element is handed in.
  store::MacroState().runState = store::kMacroPlaying;
  const int16_t second = Line(0, 5, 10, 5);
  store::ValueHandle fresh = Ref(second, 5, 5);
  ASSERT_EQ(MacroRecordPick(&fresh, kRecordMadeElement), 0);
  int16_t index = 0;
  ASSERT_EQ(MacroSymbolFind("@zp7", 4, kListPick, &index), kListPick);
  store::ValueHandle bound{};
  ASSERT_EQ(MacroSymbolValue("@zp7", 4, kListPick, &bound), 0);
  int16_t file = 0, element = 0;
  store::ValueElementRef(bound, file, element);
  EXPECT_EQ(element, second);
}

TEST_F(MacroRecord, DeletingAnElementEmptiesOnlyItsItemOfAPickList) {
  const int16_t a = Line(0, 0, 10, 0), b = Line(0, 5, 10, 5);
  Start();
  // Items after the colon count from one, so a is @both:1 and b is @both:2. The numbers do not
  // shift when a is forgotten.
  const store::ValueHandle list = store::ValueListCombine(Ref(a, 1, 0), Ref(b, 1, 5));
  ASSERT_EQ(MacroPickSet("@both", 5, list), 0);
  ASSERT_EQ(MacroPickSet("@one", 4, Ref(a, 2, 0)), 0);
  MacroPickElementForget(1, a);
  store::ValueHandle v{};
  EXPECT_EQ(MacroSymbolValue("@both:1", 7, kListPick, &v), 1) << "the deleted item is empty";
  // Without playing set again, the last check could not tell which of the lookups had caused the
  // waiting state.
  store::MacroState().runState = store::kMacroPlaying;  // the question above ended
  ASSERT_EQ(MacroSymbolValue("@both:2", 7, kListPick, &v), 0);
  int16_t file = 0, element = 0;
  store::ValueElementRef(v, file, element);
  EXPECT_EQ(element, b) << "the other item stays";
  EXPECT_EQ(MacroSymbolValue("@one", 4, kListPick, &v), 1);
  EXPECT_EQ(store::MacroState().runState, store::kMacroWaiting) << "an empty symbol is asked";
}

TEST_F(MacroRecord, APickSymbolIsHeldWhileOneItemOfItsListHasAValue) {
  const int16_t a = Line(0, 0, 10, 0), b = Line(0, 5, 10, 5);
  Start();
  ASSERT_EQ(MacroPickSet("@both", 5, store::ValueListCombine(Ref(a, 1, 0), Ref(b, 1, 5))), 0);
  ASSERT_EQ(MacroPickSet("@one", 4, Ref(a, 2, 0)), 0);
  ASSERT_EQ(MacroDigSet("@p", 2, geometry::PointValueMake(1, 1)), 0);
  MacroPickElementForget(1, a);
  struct Case {
    const char* token;
    int16_t list;
    bool held;
  } cases[] = {
      {"@both", kListPick, true},                                 // b is still there
      {"@both:1", kListPick, false},                              // the deleted item
      {"@both:2", kListPick, true},  {"@one", kListPick, false},  // its only element is deleted
      {"@none", kListPick, false},   {"@p", kListPick, false},    // a point symbol is no pick
      {"@p", kListDig, true},
  };
  // MacroSymbolHeld takes the same token, length and list as MacroSymbolValue but only answers yes
  // or no, so it can be called on empty symbols without stopping the macro for a question.
  for (const Case& c : cases)
    EXPECT_EQ(MacroSymbolHeld(c.token, static_cast<int16_t>(std::strlen(c.token)), c.list), c.held)
        << c.token;
  EXPECT_EQ(store::MacroState().runState, store::kMacroRecording) << "nothing is asked";
  EXPECT_TRUE(prompts_.empty());
}

TEST_F(MacroRecord, AKeptValueOfAnotherKindReadsBackEmpty) {
  Start();
  const store::ValueHandle number = store::ValueNumberMake(4);
  // The set accepts a number in the point list; the kind is judged on reading, where a mismatch
  // counts as no value.
  ASSERT_EQ(MacroDigSet("@n", 2, number), 0);
  store::ValueHandle v{};
  EXPECT_EQ(MacroSymbolValue("@n", 2, kListDig, &v), 1);
}

TEST_F(MacroRecord, ASymbolWaitedForTakesTheValueTheUserGives) {
  const int16_t e = Line(0, 0, 10, 0);
  Start();
  store::MacroState().runState = store::kMacroPlaying;
  store::ValueHandle v{};
  ASSERT_EQ(MacroSymbolValue("@hem", 4, kListPick, &v), 1);
  EXPECT_EQ(store::MacroState().runState, store::kMacroWaiting);
  // The failed lookup has noted which symbol it waits for, so only the value is passed here.
  ASSERT_TRUE(MacroSymbolWaitBind(Ref(e, 3, 0)));
  EXPECT_EQ(store::MacroState().runState, store::kMacroPlaying);
  ASSERT_EQ(MacroSymbolValue("@hem", 4, kListPick, &v), 0);
}

TEST_F(MacroRecord, TheScalarTableKeepsRowsUpToTheLastNamedOne) {
  Start();
  for (const char* n : {"@a", "@b", "@c", "@d", "@e"}) Add(kListScal, n, 1);
  std::vector<int16_t> shown;
  // shown ties the rows to the list entries they came from and has to go back to MacroTableApply
  // together with them.
  std::vector<MacroTableRow> rows = MacroTableRows(kTableScal, &shown);
  ASSERT_EQ(rows.size(), 5u);
  rows[2].name = "";
  rows[2].value = 7;
  // Row 2 has lost its name, but rows 3 and 4 behind it still have theirs, so its blank does not
  // count as a deletion; the new value 7 is taken all the same.
  MacroTableApply(kTableScal, rows, shown);
  EXPECT_EQ(Macro().counts[kListScal - 1], 5);
  EXPECT_EQ(MacroSymbolName(Macro().lists[kListScal - 1][2]), "@c") << "keeps its name";
  EXPECT_FLOAT_EQ(Macro().lists[kListScal - 1][2].scalar, 7);

  rows = MacroTableRows(kTableScal, &shown);
  // Now row 2 is the last named one, so the blanks in rows 3 and 4 do delete their names.
  rows[3].name = rows[4].name = "";
  MacroTableApply(kTableScal, rows, shown);
  EXPECT_EQ(MacroSymbolName(Macro().lists[kListScal - 1][3]), "");
  EXPECT_EQ(MacroSymbolName(Macro().lists[kListScal - 1][4]), "");
  EXPECT_EQ(MacroTableRows(kTableScal, nullptr).size(), 5u) << "the slots stay, empty";
  int16_t index = 0;
  EXPECT_EQ(MacroSymbolFind("@d", 2, kListScal, &index), -1);
}

TEST_F(MacroRecord, ARenamedEntryKeepsNothingOfItsOldName) {
  Start();
  Add(kListPick, "@abcdef");
  Add(kListPick, "@zp1");  // automatic: not shown
  std::vector<int16_t> shown;
  std::vector<MacroTableRow> rows = MacroTableRows(kTablePick, &shown);
  ASSERT_EQ(rows.size(), 1u);
  // The shorter name has to replace the whole old one, with no "bcdef" left behind the x, and gets
  // its "@" on the way in.
  rows[0].name = "x";
  // This row has no partner in shown, so it becomes a new entry at index 2, behind the renamed one
  // and the hidden @zp1.
  rows.push_back({"@new", "added", 0});
  MacroTableApply(kTablePick, rows, shown);
  EXPECT_EQ(MacroSymbolName(Macro().lists[kListPick - 1][0]), "@x");
  ASSERT_EQ(Macro().counts[kListPick - 1], 3);
  EXPECT_EQ(MacroSymbolName(Macro().lists[kListPick - 1][2]), "@new");
}

TEST_F(MacroRecord, FortyMacroFilesMakeThreePages) {
  std::filesystem::create_directory("m");
  for (int i = 0; i < 40; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "m/p%02d.mac", i);
    Spit(name, "<<COMMAND>>[p]title\r\n<<END>>\r\n");
  }
  Spit("m/$$temp.mac", "<<COMMAND>>[$$temp]\r\n<<END>>\r\n");
  int total = 0;
  // The third argument is the first row wanted, counted from one, and a page holds 18 rows: 1 to
  // 18, 19 to 36 and 37 to 40. Names start at p00, so row 37 is p36.
  EXPECT_EQ(MacroFileListRows("m", "", 1, &total).size(), 18u);
  EXPECT_EQ(total, 40) << "the temporary macro is left out";
  EXPECT_EQ(MacroFileListRows("m", "", 19, &total).size(), 18u);
  const std::vector<std::string> last = MacroFileListRows("m", "", 37, &total);
  ASSERT_EQ(last.size(), 4u);
  EXPECT_EQ(last[0].substr(0, 17), "  37  p36  title ");
  EXPECT_EQ(MacroFileListRows("m", "p3", 1, &total).size(), 10u);
}

TEST_F(MacroRecord, TheEditorGetsThePathAsOneArgument) {
  const char* visual = std::getenv("VISUAL");
  const char* editor = std::getenv("EDITOR");
  // Copies are needed because the pointers from getenv may be invalid once the environment
  // changes; later they are only tested for null.
  const std::string keepVisual = visual ? visual : "", keepEditor = editor ? editor : "";
  ::setenv("VISUAL", "myedit --wait", 1);
  // The variable is split at its blanks into program and options, but the path is added as it
  // stands, so its blank and ";" stay inside one argument.
  EXPECT_EQ(MacroEditorCommand("/a b/c;rm x.mac"),
            (std::vector<std::string>{"myedit", "--wait", "/a b/c;rm x.mac"}));
  ::unsetenv("VISUAL");
  ::setenv("EDITOR", "vi", 1);
  EXPECT_EQ(MacroEditorCommand("m.mac"), (std::vector<std::string>{"vi", "m.mac"}));
  ::unsetenv("EDITOR");
  EXPECT_TRUE(MacroEditorCommand("m.mac").empty()) << "the desktop opener then";
  // A variable that was not set before stays unset. The checks above are EXPECTs, so this restore
  // is reached even when one fails.
  if (visual) ::setenv("VISUAL", keepVisual.c_str(), 1);
  if (editor) ::setenv("EDITOR", keepEditor.c_str(), 1);
}

}  // namespace
}  // namespace macros
