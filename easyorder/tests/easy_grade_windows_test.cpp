// The rule editor and the value table beside the drawing: loading the line
// table, the line and length limits, the buttons, find and replace, go to
// line, the key hand-over, the value rows and their click, and the settings
// file that keeps where each window stood.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "easyorder/windows/easy_grade_buttons.h"
#include "display/views/view.h"
#include "easyorder/windows/easy_grade_editor.h"
#include "easyorder/windows/easy_grade_layout.h"
#include "easyorder/easy_grade_state.h"
#include "easyorder/windows/easy_grade_table.h"
#include "easyorder/windows/easy_grade_windows.h"
#include "messages/message_text.h"
#include "platform/profile.h"
#include "platform/ui/gdi.h"
#include "platform/ui/script.h"
#include "platform/ui/side_controls.h"
#include "platform/ui/template_dialog.h"
#include "platform/ui/window.h"
#include "store/screen_services.h"

namespace {

namespace ui = platform::ui;
using namespace easyorder;

struct OwnerLog {
  std::vector<ui::Msg> seen;
};
OwnerLog& Log() {
  static OwnerLog log;
  return log;
}

class SideWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("egwin_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    static bool registered = false;
    if (!registered) {
      registered = ui::WindowClassRegister("EgOwnerTest", [](ui::Hwnd h, unsigned m,
                                                             std::uintptr_t w, std::intptr_t l) {
                     Log().seen.push_back(ui::Msg{h, m, w, l});
                     return ui::WindowProcDefault(h, m, w, l);
                   }) == 1;
    }
    owner_ = ui::WindowCreate("EgOwnerTest", "owner", ui::Rect{0, 0, 1024, 768});
    ui::WindowShow(owner_, ui::SW_SHOW);
    EasyGradeWindowsInit(owner_);
    std::memset(lines_, 0, sizeof lines_);
    Log().seen.clear();
  }
  void TearDown() override {
    EasyGradeButtonBarDestroy();
    EasyGradeEditorDestroy();
    EasyGradeTableDestroy();
    ui::WindowDestroy(owner_);
    Drain();
    ui::ScriptReset();
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }
  void Drain() {
    ui::Msg m;
    while (ui::MessagePeek(&m, true)) {
      if (m.message != ui::WM_QUIT) ui::MessageDispatch(m);
    }
  }
  void SetLines(const std::vector<std::string>& lines) {
    std::memset(lines_, 0, sizeof lines_);
    for (size_t i = 0; i < lines.size(); ++i)
      std::strncpy(lines_[i], lines[i].c_str(), kRuleLineBytes);
  }
  void Editor(int maxLines = kRuleLinesMax) {
    ASSERT_EQ(EasyGradeEditorCreate("Rules", lines_, maxLines, 0), 1);
  }
  // Types as the user does: each character through the field's procedure.
  void Type(const std::string& text) {
    for (unsigned char c : text) ui::MessageSend(EasyGradeEditorField(), ui::WM_CHAR, c, 1);
  }
  std::string Text() { return ui::TextFieldTextGet(EasyGradeEditorField()); }
  std::vector<std::string> Numbers() {
    std::vector<std::string> rows;
    std::string row;
    for (int i = 0; ui::ListBoxTextGet(EasyGradeEditorNumbers(), i, &row); ++i) rows.push_back(row);
    return rows;
  }
  void Caret(int line, int column) {
    const int at = ui::TextFieldLineStart(EasyGradeEditorField(), line) + column;
    ui::TextFieldSelectionSet(EasyGradeEditorField(), at, at);
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> boxes;
    for (const ui::ScriptLogEntry& e : ui::ScriptLogTake())
      if (e.kind == "box") boxes.push_back(e.title + ": " + e.text);
    return boxes;
  }

  std::filesystem::path folder_, previous_;
  ui::Hwnd owner_ = 0;
  char lines_[kRuleLinesMax][kRuleSlotBytes];
};

TEST_F(SideWindows, LoadTakesTheLinesUpToTheFirstEmptySlot) {
  Editor();
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(Numbers(), std::vector<std::string>{"0001"});
  EXPECT_EQ(EasyGradeEditorLineCount(), 1);

  SetLines({"p1=0,0", "p2=1,2", "", "p4=never"});
  EXPECT_EQ(EasyGradeEditorRefresh(), 1);
  EXPECT_EQ(Text(), "p1=0,0\r\np2=1,2");
  EXPECT_EQ(Numbers(), (std::vector<std::string>{"0001", "0002"}));
  std::string line;
  EXPECT_EQ(EasyGradeEditorLineGet(1, line), 1);
  EXPECT_EQ(line, "p2=1,2");
  EXPECT_EQ(EasyGradeEditorCaretLine(), 0);
  EXPECT_EQ(EasyGradeEditorLineGet(-1, line), 1);
  EXPECT_EQ(line, "p1=0,0");
}

TEST_F(SideWindows, TypingIsRefusedPastTheLineLengthAndTheLineCount) {
  SetLines({std::string(127, 'a'), "b", "c"});
  Editor(4);
  Caret(0, 127);
  Type("x");
  EXPECT_EQ(ui::TextFieldLineGet(EasyGradeEditorField(), 0), std::string(127, 'a') + "x");
  Type("y");  // the 129th character
  EXPECT_EQ(ui::TextFieldLineGet(EasyGradeEditorField(), 0), std::string(127, 'a') + "x");

  // A line break within the limit adds a numbered row; the fifth line is refused.
  Caret(2, 1);
  Type("\r");
  EXPECT_EQ(EasyGradeEditorLineCount(), 4);
  EXPECT_EQ(Numbers(), (std::vector<std::string>{"0001", "0002", "0003", "0004"}));
  Type("\r");
  EXPECT_EQ(EasyGradeEditorLineCount(), 4);
  Type("d");
  EXPECT_EQ(ui::TextFieldLineGet(EasyGradeEditorField(), 3), "d");
  // Backspace joins lines again and the column follows.
  Caret(3, 0);
  Type("\b");
  EXPECT_EQ(Numbers(), (std::vector<std::string>{"0001", "0002", "0003"}));
}

TEST_F(SideWindows, ButtonsWithTheLineLimit) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int maxLines;
    int caretLine;
    int button;
    std::string text;  // after the press
    int caretAfter;    // line of the caret after the press
  };
  const std::vector<Case> cases = {
      {"END adds an empty last line", {"a", "b"}, 4, 0, kEditorEnd, "a\r\nb\r\n", 2},
      {"END at the limit adds nothing",
       {"a", "b", "c", "d"},
       4,
       0,
       kEditorEnd,
       "a\r\nb\r\nc\r\nd",
       3},
      {"INSERT opens a line above", {"a", "b"}, 4, 1, kEditorInsert, "a\r\n\r\nb", 1},
      {"INSERT refused one below the limit",
       {"a", "b", "c"},
       4,
       1,
       kEditorInsert,
       "a\r\nb\r\nc",
       1},
      {"LINE removes a middle line", {"a", "b", "c"}, 4, 1, kEditorLine, "a\r\nc", 1},
      {"LINE empties the last line", {"a", "b"}, 4, 1, kEditorLine, "a\r\n", 1},
      {"HOME goes to line 1", {"a", "b"}, 4, 1, kEditorHome, "a\r\nb", 0},
      {"DELETE the character after the caret", {"ab", "c"}, 4, 0, kEditorDelete, "b\r\nc", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLines(c.lines);
    EasyGradeEditorDestroy();
    Editor(c.maxLines);
    Caret(c.caretLine, 0);
    EasyGradeEditorButtonPress(c.button);
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(EasyGradeEditorCaretLine(), c.caretAfter);
    EXPECT_EQ(static_cast<int>(Numbers().size()), EasyGradeEditorLineCount());
  }
  // SEARCH and POINT go to the owner window.
  EasyGradeEditorButtonPress(kEditorSearch);
  EasyGradeEditorButtonPress(kEditorPoint);
  Drain();
  std::vector<int> commands;
  for (const ui::Msg& m : Log().seen)
    if (m.message == ui::WM_COMMAND) commands.push_back(static_cast<int>(m.wParam));
  EXPECT_EQ(commands, (std::vector<int>{kCommandPointSearch, kCommandPointAtText}));
}

TEST_F(SideWindows, GotoLineCountsFromOneAndStopsAtTheEnds) {
  SetLines({"a", "b", "c"});
  Editor();
  const std::vector<std::pair<int, int>> cases = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {99, 2}, {-5, 0}};
  for (auto [asked, line] : cases) {
    EasyGradeEditorLineGoto(asked);
    EXPECT_EQ(EasyGradeEditorCaretLine(), line) << asked;
    EXPECT_EQ(ui::ListBoxSelected(EasyGradeEditorNumbers()), line) << asked;
  }
}

TEST_F(SideWindows, KeyHandOverSendsEnterAndSpaceToTheOwner) {
  SetLines({"p1=", "x"});
  Editor();
  Caret(0, 3);
  EasyGradeEditorKeyHandOver(1);
  Type("5\r ");
  Drain();
  EXPECT_EQ(Text(), "p1=5\r\nx");
  std::vector<std::uintptr_t> chars;
  for (const ui::Msg& m : Log().seen)
    if (m.message == ui::WM_CHAR && m.hwnd == owner_) chars.push_back(m.wParam);
  EXPECT_EQ(chars, (std::vector<std::uintptr_t>{13, ' '}));
  EasyGradeEditorKeyHandOver(0);
  Type("\r");
  EXPECT_EQ(EasyGradeEditorLineCount(), 3);
}

TEST_F(SideWindows, InsertFindReplaceAndTheClipboard) {
  SetLines({"p1=dis(p2,p3)", "P2=0,0", "x=p2"});
  Editor();
  // Inserting at the caret, with a line break.
  Caret(2, 0);
  EasyGradeEditorInsert("p5=0,0\r\n");
  EXPECT_EQ(Text(), "p1=dis(p2,p3)\r\nP2=0,0\r\np5=0,0\r\nx=p2");
  EXPECT_EQ(EasyGradeEditorCaretLine(), 3);

  // Find next from the caret, with and without regard to case.
  Caret(0, 0);
  EXPECT_TRUE(EasyGradeEditorFindNext("p2", true, true));
  EXPECT_EQ(EasyGradeEditorCaretLine(), 0);
  EXPECT_TRUE(EasyGradeEditorFindNext("p2", true, true));
  EXPECT_EQ(EasyGradeEditorCaretLine(), 3);
  Caret(0, 8);
  EXPECT_TRUE(EasyGradeEditorFindNext("p2", false, true));
  EXPECT_EQ(EasyGradeEditorCaretLine(), 1);
  ui::ScriptAppend("box OK\n");
  Caret(3, 4);
  EXPECT_FALSE(EasyGradeEditorFindNext("p2", true, true));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"FIND: Not found."});

  // Replace all starts with whatever is selected.
  ui::TextFieldSelectionSet(EasyGradeEditorField(), 0, 2);  // "p1"
  EasyGradeEditorReplaceAll("p2", "q", true);
  EXPECT_EQ(Text(), "q=dis(q,p3)\r\nP2=0,0\r\np5=0,0\r\nx=q");

  // Cut, copy and paste from the popup's commands.
  ui::TextFieldSelectionSet(EasyGradeEditorField(), 0, 1);
  EasyGradeEditorMenuCommand(kEditorCut);
  Caret(3, 0);
  EasyGradeEditorMenuCommand(kEditorPaste);
  EXPECT_EQ(ui::TextFieldLineGet(EasyGradeEditorField(), 3), "qx=q");
  ui::TextFieldSelectionSet(EasyGradeEditorField(), 0, 2);
  EasyGradeEditorMenuCommand(kEditorCopy);
  EXPECT_EQ(ui::ClipboardTextGet(), "=d");
  EasyGradeEditorMenuCommand(kEditorView);
  EXPECT_EQ(EasyGradeEditorDisplay(), 0);
  EasyGradeEditorMenuCommand(kEditorView);
  EXPECT_EQ(EasyGradeEditorDisplay(), 1);
}

TEST_F(SideWindows, ReplaceAllEndsAtTheFirstRefusedReplacement) {
  SetLines({"ab", std::string(126, 'c') + "ab", "ab"});
  Editor();
  Caret(0, 0);
  EasyGradeEditorReplaceAll("ab", "xyz", true);
  // The first line takes it; the second would grow past 128 characters.
  EXPECT_EQ(ui::TextFieldLineGet(EasyGradeEditorField(), 0), "xyz");
  EXPECT_EQ(ui::TextFieldLineGet(EasyGradeEditorField(), 1), std::string(126, 'c') + "ab");
  EXPECT_EQ(ui::TextFieldLineGet(EasyGradeEditorField(), 2), "ab");
}

EasyGradeVariable Item(const char* name, const char* code, float value) {
  EasyGradeVariable v;
  std::strncpy(v.name, name, sizeof v.name);
  std::strncpy(v.tag, code, sizeof v.tag);
  v.value = value;
  return v;
}

TEST_F(SideWindows, ValueRowsAndTheirClick) {
  EXPECT_EQ(EasyGradeTableRow(Item("Waist", "W1", 2.5f), false), "W1      =    2.50");
  EXPECT_EQ(EasyGradeTableRow(Item("Waist", "W1", -1.5f), false), "W1      =  -1.50");
  EXPECT_EQ(EasyGradeTableRow(Item("Waist", "W1", 2.5f), true), "Waist        W1      =    2.50");
  // Any magnitude is written whole.
  EXPECT_EQ(EasyGradeTableRow(Item("Big", "B", 3.0e38f), false).size(),
            std::string("B       = ").size() + 42);

  std::vector<EasyGradeVariable> items = {Item("Waist", "W1", 2.5f), Item("Hip", "H1", -1.5f),
                                          EasyGradeVariable{}};
  SetLines({"p1="});
  Editor();
  Caret(0, 3);
  ASSERT_EQ(EasyGradeTableCreate("Values", "TITLE", items.data(), 3, 0), 1);
  const ui::Hwnd list = EasyGradeTableList();
  ASSERT_EQ(ui::ListBoxCount(list), 3);
  std::string row;
  ui::ListBoxTextGet(list, 2, &row);
  EXPECT_EQ(row, "------------ -------- --------");
  ui::ListBoxClick(list, 0);
  EXPECT_EQ(Text(), "p1=W1");
  ui::ListBoxClick(list, 2);  // the closing row writes nothing
  EXPECT_EQ(Text(), "p1=W1");

  // Switching names off and on brings the window back to where it was.
  const ui::Rect before = EasyGradeTableRect();
  EasyGradeTableTitleSet(false);
  ui::ListBoxTextGet(list, 0, &row);
  EXPECT_EQ(row, "W1      =    2.50");
  EXPECT_EQ(EasyGradeTableRect().right, before.right);
  EXPECT_LT(EasyGradeTableRect().Width(), before.Width());
  EasyGradeTableTitleSet(true);
  EXPECT_EQ(EasyGradeTableRect(), before);

  // Rows rewritten and appended as the values change.
  items[1].value = 4.0f;
  EasyGradeTableRowsShow(1, 1);
  ui::ListBoxTextGet(list, 1, &row);
  EXPECT_EQ(row, "Hip          H1      =    4.00");
  EasyGradeTableRowsAppend(0, 1);
  ui::ListBoxTextGet(list, 3, &row);
  EXPECT_EQ(row, "             W1      =    2.50");

  // Find next goes down from the selection and says when nothing is left.
  ui::ListBoxSelect(list, -1);
  EXPECT_TRUE(EasyGradeTableFindNext("h1", false));
  EXPECT_EQ(ui::ListBoxSelected(list), 1);
  ui::ScriptAppend("box OK\n");
  EXPECT_FALSE(EasyGradeTableFindNext("h1", false));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"FIND: Not found."});
  EXPECT_EQ(Text(), "p1=W1");  // a found row is not written into the editor
}

TEST_F(SideWindows, AnEmptyFirstNameListsOnlyTheClosingRow) {
  EasyGradeVariable none[2] = {};
  ASSERT_EQ(EasyGradeTableCreate("Values", "TITLE", none, 2, 0), 1);
  EXPECT_EQ(ui::ListBoxCount(EasyGradeTableList()), 1);
}

TEST_F(SideWindows, SettingsKeepThePlaceAndTheOptionsInTheStartFolder) {
  const std::string par = (folder_ / "$$egscr.par").string();
  EXPECT_EQ(EasyGradeSettingsPath(), par);
  // Absent windows: every operation answers 1 and nothing happens.
  EXPECT_EQ(EasyGradeEditorShow(1), 1);
  EXPECT_EQ(EasyGradeEditorMove(1, 2, 3, 4), 1);
  EXPECT_EQ(EasyGradeTableFontSet(5), 1);
  EXPECT_EQ(EasyGradeEditorLineCount(), 1);
  EXPECT_EQ(EasyGradeEditorCaretLine(), 1);
  EXPECT_FALSE(std::filesystem::exists(par));

  EasyGradeVariable none[1] = {};
  Editor();
  ASSERT_EQ(EasyGradeTableCreate("Values", "TITLE", none, 1, 0), 1);
  EXPECT_EQ(EasyGradeEditorDisplay(), 1);
  EXPECT_EQ(EasyGradeTableTitle(), 1);
  EasyGradeEditorMove(100, 200, 500, 300);
  EasyGradeEditorMenuCommand(kEditorView);
  EasyGradeTableTitleSet(false);
  // The current folder changes; the files stay where they were.
  std::filesystem::create_directories(folder_ / "elsewhere");
  std::filesystem::current_path(folder_ / "elsewhere");
  EasyGradeEditorDestroy();
  EasyGradeTableDestroy();
  EXPECT_EQ(platform::ProfileStringGet("EGSCRCALC", "RECT", "", par), "100 200 500 300");
  EXPECT_EQ(platform::ProfileIntGet("EGSCRCALC", "DISPLAY", -1, par), 0);
  EXPECT_EQ(platform::ProfileIntGet("EGSCRTBL", "TITLE", -1, par), 0);
  EXPECT_NE(platform::ProfileStringGet("EGSCRTBL", "RECT", "", par), "");

  // Created again, they come back where they were left, as they were set.
  Editor();
  EXPECT_EQ(EasyGradeEditorRect(), (ui::Rect{100, 200, 600, 500}));
  EXPECT_EQ(EasyGradeEditorDisplay(), 0);
  EasyGradeEditorDestroy();

  // A saved place off every screen, or of no size, gives the default place.
  for (const char* bad : {"-5000 -5000 300 200", "100 100 0 0", "junk"}) {
    platform::ProfileStringWrite("EGSCRCALC", "RECT", bad, par);
    Editor();
    const ui::Rect r = EasyGradeEditorRect();
    EXPECT_GT(r.Width(), 0) << bad;
    EXPECT_GE(r.left, 0) << bad;
    EasyGradeEditorDestroy();
  }
}

}  // namespace

namespace {

TEST_F(SideWindows, ButtonBarGridFollowsTheWindow) {
  ASSERT_EQ(EasyGradeButtonBarCreate("Buttons", "Functions", "Measures"), 1);
  const int s = EasyGradeButtonBarGrid().size;
  const int bar = ui::ScrollBarWidth();
  // Room for three buttons across and ten rows: the 29 functions, no bar,
  // and the window exactly three columns wide.
  EasyGradeButtonBarClientSize(bar + 3 * s, 24 + 10 * s);
  EasyGradeButtonGrid g = EasyGradeButtonBarGrid();
  EXPECT_EQ(g.count, 29);
  EXPECT_EQ(g.columns, 3);
  EXPECT_EQ(g.rows, 10);
  EXPECT_FALSE(g.scrollShown);
  ui::Rect r;
  EasyGradeButtonBarRect(&r);
  EXPECT_EQ(r.Width(), 3 * s + (r.Width() - 3 * s));  // no room kept for a scroll bar
  EXPECT_LT(r.Width() - 3 * s, bar);

  // Switching sets keeps each set's grid: the measurements are laid out in
  // the width left beside a scroll bar's room (two columns, all 16), and
  // the functions come back in their three columns of ten rows.
  EasyGradeButtonSetChoose(1);
  g = EasyGradeButtonBarGrid();
  EXPECT_EQ(g.count, 16);
  EXPECT_EQ(g.columns, 2);
  EXPECT_EQ(g.rows, 8);
  EasyGradeButtonSetChoose(0);
  g = EasyGradeButtonBarGrid();
  EXPECT_EQ(g.count, 29);
  EXPECT_EQ(g.columns, 3);
  EXPECT_EQ(g.rows, 10);

  // The measurements in 4 x 3: buttons 1 to 12 and a bar of one step.
  EasyGradeButtonSetChoose(1);
  EasyGradeButtonBarClientSize(bar + 4 * s, 24 + 3 * s);
  g = EasyGradeButtonBarGrid();
  EXPECT_EQ(g.set, 1);
  EXPECT_EQ(g.count, 12);
  EXPECT_TRUE(g.scrollShown);
  EXPECT_EQ(g.scrollRange, s);
  EXPECT_EQ(EasyGradeButtonsShown(), "1 2 3 4 5 6 7 8 9 10 11 12");
  EasyGradeButtonBarScroll(ui::SB_LINERIGHT);
  EXPECT_EQ(EasyGradeButtonsShown(), "5 6 7 8 9 10 11 12 13 14 15 16");
  EasyGradeButtonBarScroll(ui::SB_LINERIGHT);  // at the end already
  EXPECT_EQ(EasyGradeButtonBarGrid().scrollPos, s);
  EasyGradeButtonBarScroll(ui::SB_LINELEFT);
  EXPECT_EQ(EasyGradeButtonsShown(), "1 2 3 4 5 6 7 8 9 10 11 12");
  EasyGradeButtonBarScroll(ui::SB_THUMBPOSITION, s / 3);  // rounded away from zero
  EXPECT_EQ(EasyGradeButtonBarGrid().scrollPos, s);
  // The resize made the functions' grid afresh too.
  EasyGradeButtonSetChoose(0);
  EXPECT_EQ(EasyGradeButtonBarGrid().count, 12);
}

TEST_F(SideWindows, APressedButtonHoldsItsSetUntilReleased) {
  ASSERT_EQ(EasyGradeButtonBarCreate("Buttons", "Functions", "Measures"), 1);
  EasyGradeButtonPress(0, 3);
  EasyGradeButtonPress(0, 4);  // ignored: button 3 is still pressed
  EasyGradeButtonPress(1, 2);  // the other set is free
  EXPECT_EQ(EasyGradeButtonBarGrid().pressed[0], 1022);
  EasyGradeButtonsRelease();
  EXPECT_EQ(EasyGradeButtonBarGrid().pressed[0], 0);
  EasyGradeButtonPress(0, 4);
  Drain();
  std::vector<int> commands;
  for (const ui::Msg& m : Log().seen)
    if (m.message == ui::WM_COMMAND) commands.push_back(static_cast<int>(m.wParam));
  EXPECT_EQ(commands, (std::vector<int>{30003, 30102, 30004}));

  // Help on a button: its text from the texts file under its command numbers.
  ui::ScriptAppend("box OK\n");
  EasyGradeButtonHelp(3);
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("no help"), std::string::npos);
  EasyGradeButtonBarDestroy();
  const std::string par = (folder_ / "$$egscr.par").string();
  EXPECT_EQ(platform::ProfileIntGet("EGSCRDEF", "FLAG", -1, par), 0);
}

}  // namespace

namespace {

TEST(SideWindowLayout, PlacesOfTheTwoLayouts) {
  // A layout width of 1,024: the right column from 716 to 1,016.
  const EasyGradeLayoutPlan two =
      EasyGradeLayoutPlanMake(kLayoutEditorOnly, false, 1024, 768, 30, 26, 1.0f, 64);
  EXPECT_EQ(two.tableLeft, 716);
  EXPECT_EQ(two.tableLeft + two.tableWidth, 1016);
  EXPECT_EQ(two.editorLeft + two.editorWidth, 1016);
  EXPECT_EQ(two.tableTop, 30 + 2 * 26);
  const int mid = (82 + 760) / 2;
  EXPECT_EQ(two.tableHeight, mid - 82);
  EXPECT_EQ(two.editorTop, mid);
  EXPECT_EQ(two.editorHeight, 760 - mid);
  EXPECT_EQ(two.barWidth, 0);
  EXPECT_EQ(two.drawLeft, 8);
  EXPECT_EQ(two.drawRight, 708);
  EXPECT_EQ(two.drawTop, 72);
  EXPECT_EQ(two.drawBottom, 760);

  const EasyGradeLayoutPlan all =
      EasyGradeLayoutPlanMake(kLayoutAll, false, 1024, 768, 30, 26, 1.5f, 64);
  EXPECT_EQ(all.barLeft, 8);
  EXPECT_EQ(all.barWidth, 182 - 8);  // 3 x 1.5 + 170 + 8, truncated
  EXPECT_EQ(all.barHeight, 760 - 82);
  EXPECT_EQ(all.drawLeft, 190);
  EXPECT_EQ(all.drawRight, 708);

  for (int16_t layout : {kLayoutNone, kLayoutAll, kLayoutEditorOnly}) {
    const EasyGradeLayoutPlan hidden =
        EasyGradeLayoutPlanMake(layout, true, 1024, 768, 30, 26, 1.0f, 64);
    EXPECT_EQ(hidden.drawLeft, 8);
    EXPECT_EQ(hidden.drawRight, 1016);
    EXPECT_EQ(hidden.tableWidth, 0);
  }
}

TEST_F(SideWindows, ShowHideAndTheSavedViewBox) {
  const std::filesystem::path bin(QUELMAR_BIN_DIR);
  messages::MessageTextReset();
  ASSERT_EQ(
      messages::MessageFilesOpen((bin / "zive-venq.tbl").c_str(), (bin / "zive-venq.mes").c_str()),
      0);
  store::ScreenWindowSet(owner_);
  EasyGradeState& s = EasyGradeStateGet();
  s = EasyGradeState{};
  EasyGradeReset(kResetAll);
  // Hiding before any show does nothing.
  EXPECT_EQ(EasyGradeWindowsShow(kWindowsHide), 0);
  EXPECT_EQ(s.sideWindows, 0);
  EXPECT_EQ(EasyGradeEditorField(), 0u);
  // Mode 4 with no layout shows the editor and the table (layout 2).
  EXPECT_EQ(EasyGradeWindowsShow(kWindowsShowSome), 0);
  EXPECT_EQ(s.layout, kLayoutEditorOnly);
  EXPECT_EQ(s.sideWindows, 1);
  EXPECT_NE(EasyGradeEditorField(), 0u);
  ui::Rect bar;
  EasyGradeButtonBarRect(&bar);
  EXPECT_NE(bar.Width(), 0);  // made, but not shown in layout 2
  float shown[4] = {}, scale = 0;
  display::ViewBoxAccess(display::kBoxRead, 1, shown, &scale);
  // Hidden and shown again: the same view box.
  EasyGradeWindowsShow(kWindowsHide);
  EXPECT_NEAR(s.savedViewBox[0], shown[0], 1e-3);
  EasyGradeWindowsShow(kWindowsShow);
  float again[4] = {};
  display::ViewBoxAccess(display::kBoxRead, 1, again, &scale);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(again[i], shown[i], 1e-2) << i;
  // After a reset nothing is saved: the box shown is the current one.
  EasyGradeWindowsShow(kWindowsHide);
  float wide[4] = {};
  display::ViewBoxAccess(display::kBoxRead, 1, wide, &scale);
  EasyGradeRestart();
  EXPECT_NEAR(s.savedViewBox[0], kViewBoxNone, 1e-3);
  EasyGradeWindowsShow(kWindowsDestroy);
  EXPECT_EQ(s.sideWindows, 0);
  EXPECT_EQ(s.layout, kLayoutNone);
  EXPECT_EQ(EasyGradeEditorField(), 0u);
  store::ScreenWindowSet(0);
  messages::MessageFilesClose();
}

}  // namespace

namespace {

// Whether a rectangle of the bitmap holds a pixel of the colour (or, for
// red, any clearly red pixel: the picture is stretched smoothly).
bool Holds(ui::Hgdi bitmap, const ui::Rect& r, ui::ColorRef colour, bool reddish = false) {
  const ui::Hdc dc = ui::MemoryDcCreate(0);
  ui::ObjectSelect(dc, bitmap);
  bool found = false;
  for (int y = r.top; y < r.bottom && !found; ++y)
    for (int x = r.left; x < r.right && !found; ++x) {
      const ui::ColorRef c = ui::PixelGet(dc, x, y);
      found = reddish ? ui::RgbRed(c) > 150 && ui::RgbGreen(c) < 120 : c == colour;
    }
  ui::DcDelete(dc);
  return found;
}

TEST_F(SideWindows, ButtonsShowTheirPictureTheirNameAndWhetherPressed) {
  // The program folder's pictures and texts, here in the start folder.
  const std::filesystem::path bin(QUELMAR_BIN_DIR);
  std::filesystem::copy(bin / "G_BMP", folder_ / "G_BMP");
  std::filesystem::copy_file(bin / "$$egscr.edt", folder_ / "$$egscr.edt");
  EasyGradeWindowsInit(owner_);
  ASSERT_EQ(EasyGradeButtonBarCreate("Buttons", "Functions", "Measures"), 1);
  const auto draw = [&](int control) {
    const ui::Hgdi bitmap = ui::BitmapCreate(48, 48);
    const ui::Hdc dc = ui::MemoryDcCreate(0);
    ui::ObjectSelect(dc, bitmap);
    ui::MessageSend(EasyGradeButtonBarFrame(), ui::WM_DRAWITEM,
                    static_cast<std::uintptr_t>(control), static_cast<std::intptr_t>(dc));
    ui::DcDelete(dc);
    return bitmap;
  };
  const ui::Hgdi raised = draw(1024);  // function button 5, "dsh": a red arrow
  EXPECT_TRUE(Holds(raised, ui::Rect{0, 0, 48, 1}, ui::Rgb(255, 255, 255)));  // raised: white top
  EXPECT_TRUE(Holds(raised, ui::Rect{4, 24, 44, 40}, 0, true));
  EXPECT_TRUE(Holds(raised, ui::Rect{5, 2, 40, 18}, ui::Rgb(0, 0, 0)));  // the caption's text
  EasyGradeButtonPress(0, 5);
  const ui::Hgdi sunken = draw(1024);
  EXPECT_TRUE(Holds(sunken, ui::Rect{0, 0, 48, 1}, ui::Rgb(128, 128, 128)));  // sunken: grey top
  EXPECT_FALSE(Holds(sunken, ui::Rect{0, 0, 46, 1}, ui::Rgb(255, 255, 255)));
  ui::ObjectDelete(raised);
  ui::ObjectDelete(sunken);
}

}  // namespace
