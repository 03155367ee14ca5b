// The command reader's analysis of menu ids, keys and typed names, the menu
// bars and popups built from the command table, commands run from code and
// the menu path of a recorded macro.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/ui/test_support.h"
#include "files/port_settings.h"
#include "shell/commands/command_run.h"
#include "shell/input/input_step.h"
#include "macros/record/macro_answers.h"
#include "macros/record/macro_pane.h"
#include "macros/variables/pattern_variables.h"
#include "shell/tests/reader_fixture.h"
#include "store/values/value_lists.h"

namespace shell {
namespace {

using testing::ReaderTest;

struct Analysed {
  int16_t result = 0;
  int16_t record = 0;
  float number = 0;
};

Analysed Analyse(int16_t kind, int16_t ordinal, const std::string& text) {
  char line[kReaderLineMax + 1] = {};
  std::strncpy(line, text.c_str(), kReaderLineMax);
  int16_t length = static_cast<int16_t>(std::strlen(line));
  Analysed a;
  int16_t level = 0;
  CommandAnalyse(kind, kChainTypedNames, ordinal, line, &length, &a.record, &a.number, &a.result,
                 &level);
  return a;
}

TEST_F(ReaderTest, MenuIdsKeysAndTypedNamesChooseTheCommandAndNameIt) {
  struct Case {
    int16_t kind;
    int16_t ordinal;
    std::string text;
    int16_t result;
    int16_t record;
    std::string prompt;
  };
  const Case cases[] = {
      {static_cast<int16_t>(10000 + table_.line), 0, "", static_cast<int16_t>(10000 + table_.line),
       table_.line, ">[Line] "},
      {static_cast<int16_t>(20000 + table_.zoomIn), 0, "",
       static_cast<int16_t>(20000 + table_.zoomIn), table_.zoomIn, ">[Zoom in] "},
      {kReaderKey, 1, "", 1, table_.keyLine, ">[Line] "},
      {kReaderLineEnded, 0, "line", 1, table_.typedLine, ">[line] "},
      {kReaderLineEnded, 0, "circle(ci)", 1, table_.typedCircle, ">[circle(ci)] "},
      {kReaderLineEnded, 0, "ABCDEFGHIJKLM", 1, table_.typedLong, ">[ABCDEFGHIJKLM] "},
      {kReaderLineEnded, 0, "abcdefghijkl", 1, table_.typedLong, ">[abcdefghijkl] "},
      {kReaderLineEnded, 0, "nosuch", 0, 0, ">"},
      {kReaderKey, 9, "", 0, 0, ">"},
  };
  for (const Case& c : cases) {
    PromptLineShow(0);
    InputStepKindSet(-1);
    Analysed a = Analyse(c.kind, c.ordinal, c.text);
    EXPECT_EQ(a.result, c.result) << c.text << " " << c.kind;
    EXPECT_EQ(a.record, c.record) << c.text << " " << c.kind;
    EXPECT_EQ(PendingCommand().recordNumber, c.record);
    EXPECT_EQ(Prompt(), c.prompt) << c.text << " " << c.kind;
    EXPECT_EQ(InputStepKind(), 0);
    if (c.record != 0) {
      EXPECT_EQ(LastCommandId(), 10000 + c.record);
    }
  }
}

TEST_F(ReaderTest, NumbersEasyOrderIdsAndCommentsChooseNoCommand) {
  Analysed n = Analyse(kReaderLineEnded, 0, "12.5");
  EXPECT_EQ(n.result, 3);
  EXPECT_FLOAT_EQ(n.number, 12.5f);
  EXPECT_EQ(PendingCommand().recordNumber, 0);

  Analysed e = Analyse(30012, 0, "");
  EXPECT_EQ(e.result, 30012);
  EXPECT_EQ(PendingCommand().record.page, 11);
  EXPECT_EQ(PendingCommand().record.item, 12);

  macros::MacroState().mode = 1;
  macros::MacroState().runState = 1;
  EXPECT_EQ(Analyse(kReaderLineEnded, 0, ";line").result, 0);
}

TEST_F(ReaderTest, HiddenCommandIsNeitherInTheMenusNorFoundByName) {
  Environment().optionSwitches[0] = 1;  // hides the lines of "qsconf1": Circle, circle
  Environment().optionSwitches[1] = 1;
  Environment().menuLabelBrackets = 0;
  SystemConfigRun(0);
  EXPECT_EQ(Analyse(kReaderLineEnded, 0, "circle").result, 0);
  MenuBarBuild(0);
  ASSERT_EQ(MenuBarCount(), 1);
  for (int i = 0; i < MenuBarTopCount(1); ++i) EXPECT_STRNE(MenuBarTopLabel(1, i), "Circle");
  EXPECT_EQ(MenuBarLabelOf(10000 + table_.circle), nullptr);
  EXPECT_STREQ(MenuBarLabelOf(10000 + table_.open), "Open");
}

TEST_F(ReaderTest, PortSharedByPlotterAndDigitizerHidesPmEntries) {
  Environment().optionSwitches[0] = 0;
  SystemConfigRun(0);
  files::PortSettings() = files::PortSettingsRecord{1, 1};
  EXPECT_EQ(MenuEntryFilter(1, "PM-Plot"), 1);
  EXPECT_EQ(MenuEntryFilter(1, "Plot"), 0);
  files::PortSettings() = files::PortSettingsRecord{2, 1};
  EXPECT_EQ(MenuEntryFilter(1, "PM-Plot"), 0);
  files::PortSettings() = files::PortSettingsRecord{};
}

TEST_F(ReaderTest, MenuLabelsShowTheBracketedShortcutOnlyWithTheOption) {
  Environment().menuLabelBrackets = 0;
  MenuBarBuild(0);
  EXPECT_STREQ(MenuBarLabelOf(10000 + table_.line), "Line");
  Environment().menuLabelBrackets = 1;
  MenuBarBuild(0);
  EXPECT_STREQ(MenuBarLabelOf(10000 + table_.line), "Line  (l)");
  EXPECT_STREQ(MenuBarTopLabel(1, 0), "File");  // a header without a shortcut
}

TEST_F(ReaderTest, PopupRowsTakeTheirIdsFromLevelFourRecords) {
  PopupMenuRun(0, 0);
  EXPECT_EQ(PopupRowId(1), 20000 + table_.zoomIn);
  EXPECT_EQ(PopupRowId(23), 20000 + table_.zoomIn);  // the same triple in two rows
  EXPECT_EQ(PopupRowId(2), 20000 + table_.zoomOut);
  EXPECT_EQ(PopupRowId(3), 0);  // no record: left out of the popup
  EXPECT_EQ(PopupRowId(15), -1);
  EXPECT_EQ(PopupRowId(7), 20000 + table_.undo);
  EXPECT_EQ(PopupItemCount(1), 5);  // three items and two separators
  EXPECT_EQ(PopupItemCount(4), 11 + 3);
  EXPECT_EQ(PopupMenuRun(5, 20000 + table_.zoomOut), 2);
  EXPECT_EQ(PopupMenuRun(5, 20000 + table_.line), 0);
}

TEST_F(ReaderTest, CommandRunInstallsARecognisedCommandOnly) {
  EXPECT_EQ(CommandRun(0, "nosuch", 6), 1);
  EXPECT_EQ(CommandInstallCount(), 0);
  EXPECT_EQ(CommandRun(0, "circle", 6), 1);  // the dispatcher's result
  ASSERT_EQ(CommandInstallCount(), 1);
  EXPECT_EQ(CommandInstalled(0).item, 2);
  EXPECT_EQ(CommandRun(1, "", 0), 1);
  ASSERT_EQ(CommandInstallCount(), 2);
  EXPECT_EQ(CommandInstalled(1).page, 1);
  EXPECT_EQ(CommandInstalled(1).item, 1);
  EXPECT_EQ(CommandRun(0, "averyveryverylongnamethatdoesnotfitthereaderline", 48), 1);
}

TEST_F(ReaderTest, MacroMenuPathOfACommandTwoLevelsDeep) {
  macros::MacroTextReset();
  Analyse(static_cast<int16_t>(10000 + table_.save), 0, "");
  macros::MacroState().mode = 1;  // recording from here on
  macros::MacroState().runState = 0;
  EXPECT_EQ(MacroMenuPathRecord(0), 0);
  EXPECT_STREQ(MenuPathLastText(), "{File,Save} ");
  EXPECT_EQ(MacroMenuPathRecord(1), 0);
  EXPECT_STREQ(MenuPathLastText(), "{File,Save} ");
  EXPECT_EQ(MacroMenuPathRecord(2, "line"), 0);
  EXPECT_STREQ(MenuPathLastText(), "[line] ");
  // Each recorded path went into the macro; a chosen command (the menu's
  // and the typed name) starts a line of its own, a level of the menu path
  // stays on its command's line.
  EXPECT_EQ(macros::MacroLinesRecorded(),
            (std::vector<std::string>{"{File,Save} {File,Save} ", "[line] "}));
  ChildProgramsReset();
  EXPECT_EQ(MacroMenuPathRecord(1), 1);  // nothing held
  macros::MacroTextReset();
  macros::MacroState().mode = 0;
}

// A recorded menu path, played back, chooses the command it was recorded
// from: the last name is the menu entry's label as written, not a typed name.
TEST_F(ReaderTest, RecordedMenuPathPlaysBackToItsCommand) {
  macros::MacroTextReset();
  Analyse(static_cast<int16_t>(10000 + table_.save), 0, "");
  ASSERT_EQ(MacroMenuPathRecord(0), 0);
  std::string recorded = MenuPathLastText();
  ASSERT_EQ(recorded, "{File,Save} ");
  recorded.pop_back();

  macros::MacroStateRecord& macro = macros::MacroState();
  const macros::MacroStateRecord before = macro;
  macro.mode = 1;
  macro.runState = 1;  // playing
  const Analysed played = Analyse(kReaderMouse, 0, recorded);
  macro = before;
  EXPECT_EQ(played.result, 2);
  EXPECT_EQ(played.record, table_.save);
  EXPECT_EQ(PendingCommand().recordNumber, table_.save);
}

// A damaged table whose links run in a circle must not hold the menu
// builder or the menu-path search for ever.
TEST(ReaderCycles, CyclicLinksEndTheMenuAndPathWalks) {
  testing::TempFolder folder;
  testing::TableBuilder t;
  CommandTableReset();
  EnvironmentReset();
  MenusReset();
  testing::ReaderTable r = testing::ReaderTableWrite(t, folder.Path());
  t.Record(r.circle).next = r.file;  // back to the start of the bar
  t.Record(r.save).next = r.open;    // and inside the submenu
  t.Write(folder.Path());
  ASSERT_EQ(testing::TableOpen(), 0);
  EXPECT_EQ(MenuBarBuild(0), 0);
  EXPECT_GE(MenuBarTopCount(1), 1);
  CommandReaderReset();
  char line[kReaderLineMax + 1] = {};
  int16_t length = 0, record = 0, result = 0, level = 0;
  float number = 0;
  CommandAnalyse(30001, kChainTypedNames, 0, line, &length, &record, &number, &result, &level);
  EXPECT_EQ(MacroMenuPathRecord(0), 0);  // not in any tree: ends all the same
  CommandTableReset();
}

// Opens a table whose menu bar is n plain top entries named prefix1, prefix2, ...
void FlatBarOpen(const testing::TempFolder& folder, int n, const std::string& prefix) {
  testing::TableBuilder t;
  CommandTableReset();
  EnvironmentReset();
  MenusReset();
  std::vector<int16_t> top;
  for (int i = 0; i < n; ++i) {
    top.push_back(t.Add(1, prefix + std::to_string(i + 1)));
    testing::Triple(t, top.back(), 1, 1, static_cast<int16_t>(i + 1));
  }
  t.Chain(1, top);
  t.Chain(8, t.AddStartupKeys());
  t.Write(folder.Path());
  ASSERT_EQ(testing::TableOpen(), 0);
}

TEST(MenuBars, TwelveTopEntriesFivePerBarMakeThreeBarsSteppedInTurn) {
  testing::TempFolder folder;
  FlatBarOpen(folder, 12, "Entry");
  Environment().topMenusPerBar = 5;
  MenuBarBuild(0);
  ASSERT_EQ(MenuBarCount(), 3);
  EXPECT_EQ(MenuBarTopCount(3), 2);
  EXPECT_STREQ(MenuBarTopLabel(2, 0), "Entry6");
  EXPECT_EQ(MenuBarPage(), 0);
  const int16_t expected[] = {1, 2, 3, 1};
  for (int16_t page : expected) {
    EXPECT_EQ(MenuBarBuild(1), 0);
    EXPECT_EQ(MenuBarPage(), page);
  }
  MenuBarBuild(-1);
  EXPECT_EQ(MenuBarBuild(1), 1);
  CommandTableReset();
}

TEST(MenuBars, MoreThanThirtyTopEntriesStopWithTheMessage) {
  testing::TempFolder folder;
  FlatBarOpen(folder, 32, "E");
  Environment().topMenusPerBar = 0;
  platform::ui::ScriptAppend("box OK\n");
  MenuBarBuild(0);
  EXPECT_EQ(MenuBarTopCount(1), 30);
  bool shown = false;
  for (auto& e : platform::ui::ScriptLogTake())
    if (e.kind == "box" && e.title == "MENU GENERATE" && e.text == "OVER TOP MENU COUNT > 30 ")
      shown = true;
  EXPECT_TRUE(shown);
  CommandTableReset();
}

}  // namespace
}  // namespace shell
