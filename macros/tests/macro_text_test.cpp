// The macro's symbols, files and pane edits.
#include <gtest/gtest.h>

#include <string>

#include "macros/record/macro_data.h"
#include "macros/record/macro_file.h"
#include "macros/record/macro_pane.h"
#include "macros/tests/macro_fixture.h"
#include "store/environment/macro_state.h"

namespace macros {
namespace {

using macrotest::MacroTest;

class MacroText : public MacroTest {};

// A lookup gives its answer in three places: the list as return value, the slot through the
// pointer, and the side in the shared sideCode. "@Lpz3:2" therefore finds "@pz3" with side 3, its
// side letter and item number not counting as part of the name.
TEST_F(MacroText, SymbolsAreFoundByNameWithSideLetterAndItem) {
  Start();
  Add(kListDig, "@pz3");  // a point of the same name is not a pick
  Add(kListPick, "@a");
  const int16_t pz3 = Add(kListPick, "@pz3");
  const int16_t w = Add(kListScal, "@w", 2.5f);
  struct Case {
    const char* text;
    int16_t list;
    int16_t found;
    int16_t index;
    int16_t side;
  } cases[] = {
      {"@Lpz3:2", kListPick, kListPick, pz3, 3},
      {"@Upz3", kListPick, kListPick, pz3, 1},
      {"@pz3", kListAll, kListDig, 0, 0},  // all lists: DIG first
      {"@w", kListAll, kListScal, w, 0},
      {"@nothing", kListPick, -1, 2, 0},  // the slot a new entry takes
  };
  // The order of the cases matters for sideCode: "@Upz3" leaves 1 behind, and the plain "@pz3"
  // after it must bring it back to 0.
  for (const Case& c : cases) {
    // No slot is -7, so an index the lookup failed to write would show up, even in the not-found
    // case, where 2 is expected because the pick list holds two entries.
    int16_t index = -7;
    EXPECT_EQ(MacroSymbolFind(c.text, static_cast<int16_t>(std::strlen(c.text)), c.list, &index),
              c.found)
        << c.text;
    EXPECT_EQ(index, c.index) << c.text;
    EXPECT_EQ(store::MacroState().sideCode, c.side) << c.text;
  }
  int16_t index = 0;
  EXPECT_EQ(MacroSymbolFind("", 0, kListAll, &index), -1) << "an empty text names nothing";
}

TEST_F(MacroText, FileHoldsNumberedLinesAndNamedSymbolsOnly) {
  // The empty middle line is not written and takes no number, so the third line appears in the
  // file as 2.
  Start({"{Draw,Line} x10,y10 x20,y10 >@zp0 ", "", "@Rzp0 @side ;trim"});
  std::snprintf(store::MacroState().title, sizeof store::MacroState().title, "%s", "two lines");
  // A counter of 0 leaves no number line under <<DIG>>, while the pick counter of 1 is written
  // after the pick symbols.
  Macro().digCounter = 0;
  Macro().pickCounter = 1;
  Add(kListPick, "@zp0");  // automatic: left out
  const int16_t side = Add(kListPick, "@side");
  // List codes start at 1 and the arrays at 0, hence the - 1 wherever a list is indexed.
  Macro().lists[kListPick - 1][side].comment = MacroCommentAdd("the side seam", 13);
  const int16_t w = Add(kListScal, "@w", 12.5f);
  Macro().lists[kListScal - 1][w].comment = MacroCommentAdd("width", 5);
  Add(kListScal, "@h", 3);    // no comment: left out
  Add(kListScal, "@sz2", 1);  // default name: left out
  // Unlike a scalar, a text symbol without a comment is still written, as its name and a bare
  // semicolon.
  Add(kListText, "@label");
  ASSERT_EQ(MacroFileWrite(kMacroFileCreate, ".", "seam"), 0);
  EXPECT_EQ(Slurp("seam.mac"),
            "<<COMMAND>>[seam]two lines\r\n"
            "   1: {Draw,Line} x10,y10 x20,y10 >@zp0 \r\n"
            "   2: @Rzp0 @side ;trim\r\n"
            "<<END>>\r\n"
            "<<DIG>>\r\n"
            "<<PICK>>\r\n"
            "@side;the side seam\r\n"
            "1\r\n"
            "<<TEXT>>\r\n"
            "@label;\r\n"
            "<<SCAL>>\r\n"
            "@w;12.500:width\r\n");
}

// Values are formatted with three decimals, then cut: "-1234.500" has nine characters and loses
// its last zero. For 123456789 the nearest float is 123456792, whose nine whole digits already
// exceed eight characters, so nothing is cut.
TEST_F(MacroText, ScalarValuesAreCutToEightCharactersButNeverLoseWholeDigits) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {12.5f, "12.500"},
      {123456.789f, "123456.7"},
      {-1234.5f, "-1234.50"},
      // Cutting would drop a digit of the number itself: written whole.
      {123456789.0f, "123456792.000"},
  };
  for (const Case& c : cases) EXPECT_EQ(MacroScalarText(c.value), c.text) << c.value;
}

TEST_F(MacroText, ReadingGivesBackLinesNamesCommentsAndScalars) {
  Spit("in.mac",
       "<<COMMAND>>[in]the title\r\n"
       "   1: {Draw,Line} x@w,y0 x0,y0\r\n"
       "\r\n"
       "   2: @Lside ! \r\n"
       "no number here\r\n"
       "<<END>>\r\n"
       "<<DIG>>\r\n"
       "<<PICK>>\r\n"
       "@side;the side\r\n"
       "@front;\r\n"
       "7\r\n"
       "<<TEXT>>\r\n"
       "notext\r\n"
       "@t1;a text\r\n"
       "<<SCAL>>\r\n"
       "@w;12.500:width\r\n"
       "@bad;1.0\r\n");
  Start();
  MacroFileLoadArm(true);
  ASSERT_EQ(MacroFileRead(".", "in"), 0);
  MacroFileLoadArm(false);
  const MacroData& m = Macro();
  // The blank line is dropped and the unnumbered one kept, which makes three.
  ASSERT_EQ(m.lineCount, 3);
  EXPECT_EQ(m.lines[0], "{Draw,Line} x@w,y0 x0,y0");
  // Only the line ending is stripped; the trailing blank belongs to the macro line and must
  // survive.
  EXPECT_EQ(m.lines[1], "@Lside ! ");
  EXPECT_EQ(m.lines[2], "no number here");
  EXPECT_STREQ(store::MacroState().title, "the title");
  EXPECT_EQ(m.counts[kListDig - 1], 0) << "<<DIG>> followed at once by <<PICK>>: no points";
  ASSERT_EQ(m.counts[kListPick - 1], 2);
  EXPECT_EQ(MacroSymbolName(m.lists[kListPick - 1][0]), "@side");
  EXPECT_STREQ(MacroCommentText(m.lists[kListPick - 1][0].comment), "the side");
  // Nothing follows the semicolon of "@front;", and -1 marks a symbol without a comment.
  EXPECT_EQ(m.lists[kListPick - 1][1].comment, -1);
  // A bare number in the section is its counter, not a symbol, so the count above stays 2.
  EXPECT_EQ(m.pickCounter, 7);
  ASSERT_EQ(m.counts[kListText - 1], 1) << "a TEXT line without ';' is ignored";
  ASSERT_EQ(m.counts[kListScal - 1], 1) << "a SCAL line without ':' is ignored";
  EXPECT_FLOAT_EQ(m.lists[kListScal - 1][0].scalar, 12.5f);
  EXPECT_TRUE(store::ValueIsEmpty(m.lists[kListPick - 1][0].value)) << "values come when played";
}

// Overlong input is shortened, not refused: the name keeps 8 characters including the "@", the
// comment 47 of its 80, and 99999 is held at 32767, the largest int16_t. The file also ends its
// lines with a bare newline, which is accepted like the CR LF pairs elsewhere.
TEST_F(MacroText, ReadingBoundsLongLinesNamesAndCounters) {
  Spit("long.mac", "<<COMMAND>>[long]\n   1: " + std::string(1500, 'a') +
                       "\n<<END>>\n<<PICK>>\n@abcdefghijk;" + std::string(80, 'c') + "\n99999\n");
  Start();
  MacroFileLoadArm(true);
  ASSERT_EQ(MacroFileRead(".", "long"), 0);
  MacroFileLoadArm(false);
  ASSERT_EQ(Macro().lineCount, 1);
  EXPECT_LE(Macro().lines[0].size(), static_cast<size_t>(kMacroLineChars));
  EXPECT_EQ(MacroSymbolName(Macro().lists[kListPick - 1][0]), "@abcdefg");
  EXPECT_EQ(std::string(MacroCommentText(Macro().lists[kListPick - 1][0].comment)).size(), 47u);
  EXPECT_EQ(Macro().pickCounter, 32767);
}

TEST_F(MacroText, ReadingIsRefusedUnlessALoadAskedForIt) {
  Spit("x.mac", "<<COMMAND>>[x]\n   1: line\n<<END>>\n");
  Start();
  // An unarmed read also returns 0, so the return value alone does not tell that anything was
  // loaded; the line count does.
  EXPECT_EQ(MacroFileRead(".", "x"), 0);
  EXPECT_EQ(Macro().lineCount, 0);
  MacroFileLoadArm(true);
  EXPECT_EQ(MacroFileRead(".", "missing"), 1);
  MacroFileLoadArm(false);
}

TEST_F(MacroText, InsertingStopsAtTheLineLimit) {
  Start({""});
  Macro().lines[0] = std::string(995, 'a');
  // The caret stands behind the last character, so the four inserts append and bring the line from
  // 995 to 999.
  store::MacroState().caretColumn = 995;
  for (int i = 0; i < 4; ++i) MacroLineEdit(kEditInsert, "b", 1);
  EXPECT_EQ(Macro().lines[0].size(), 999u);
  MacroLineEdit(kEditInsert, "c", 1);
  EXPECT_EQ(Macro().lines[0].size(), 999u) << "the fifth character is refused";
  EXPECT_EQ(Macro().lines[0].back(), 'b');
}

TEST_F(MacroText, TwoEntersOpenALineAtTheCaretAndOneAfterIt) {
  Start({"one", "two", "three", "four"});
  // Rows count from 0. The first Enter puts an empty line at index 2, ahead of "three", and the
  // second puts another at index 3, where the caret ends.
  store::MacroState().caretRow = 2;  // on line 3
  store::MacroState().freshLine = 0;
  MacroLineEdit(kEditNewLine, nullptr, 0);
  MacroLineEdit(kEditNewLine, nullptr, 0);
  const std::vector<std::string> lines = MacroLinesRecorded();
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "", "three", "four"}));
  EXPECT_EQ(store::MacroState().firstVisible + store::MacroState().caretRow, 3)
      << "the caret is on the second new line";
  EXPECT_EQ(store::MacroState().currentLine, 3);
}

TEST_F(MacroText, EditsAtTheCaretAndLineRemovals) {
  Start({"abcd"});
  store::MacroState().caretColumn = 2;
  // Deleting before the caret also moves it back from column 2 to 1. Were it to stay at 2, the
  // next delete would take "d" instead of "c".
  MacroLineEdit(kEditDeleteBefore, nullptr, 0);  // b
  MacroLineEdit(kEditDeleteAt, nullptr, 0);      // c
  EXPECT_EQ(Macro().lines[0], "ad");
  MacroLineEdit(kEditRemoveEmpty, nullptr, 0);
  EXPECT_EQ(Macro().lineCount, 1) << "only an empty line is removed so";
  MacroLineEdit(kEditRemoveLine, nullptr, 0);
  EXPECT_EQ(Macro().lineCount, 1) << "the only line stays, emptied";
  EXPECT_EQ(Macro().lines[0], "");
}

TEST_F(MacroText, CaretRightStopsAtTheEndOfALongLine) {
  // The temporary string lives until the end of this statement, so its pointer is valid only
  // during the call to Start.
  Start({std::string(200, 'x').c_str()});
  store::MacroState().paneShown = 1;
  MacroPaneLayoutSet({0, 0, 400, 300}, 16.0f, 8);  // 48 characters fit
  const int16_t width = MacroPaneWidth();
  // Twice as many steps as the line has characters, so the caret has to stop by itself.
  for (int i = 0; i < 400; ++i) MacroPaneScroll(kScrollCaret, kCaretRight, nullptr);
  // Column within the pane plus horizontal scroll gives the position in the line; 200 is just
  // behind the last character.
  EXPECT_EQ(store::MacroState().caretColumn + store::MacroState().scroll, 200);
  EXPECT_LE(store::MacroState().caretColumn, width);
}

TEST_F(MacroText, ABarClickBelowTheMiddlePagesDownByFive) {
  Start({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"});
  store::MacroState().paneShown = 1;
  MacroPaneLayoutSet({0, 0, 600, 400}, 16.0f, 8);
  const MacroPaneLayout& l = MacroPaneLayoutGet();
  // The click is given as x, y and derived from the computed bar rectangle, so it follows the
  // layout if the bar's place changes.
  const int16_t click[2] = {static_cast<int16_t>(l.bar.left + 4),
                            static_cast<int16_t>(l.bar.bottom - 30)};
  MacroPaneScroll(kScrollPage, kScrollBar, click);
  EXPECT_EQ(store::MacroState().firstVisible, 5);
}

}  // namespace
}  // namespace macros
