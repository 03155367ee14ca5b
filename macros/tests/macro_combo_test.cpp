// The combination patterns of the macro page: the size of each combination,
// the value table, a set-up by its dialogs while recording with the data
// lines it writes, the same set-up read back from those lines while a macro
// plays, stepping through the sizes and back to the master.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "macros/commands/macro_combo.h"
#include "macros/record/macro_data.h"
#include "macros/record/macro_file.h"
#include "macros/commands/macro_lists.h"
#include "macros/record/macro_menu.h"
#include "macros/record/macro_play.h"
#include "macros/tests/macro_fixture.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/macro_state.h"
#include "store/screen_services.h"

namespace {

using namespace macros;

class MacroComboTest : public macrotest::MacroTest {
 protected:
  void SetUp() override {
    MacroTest::SetUp();
    MacroCombo() = MacroComboSet{};
    display::PanelDialogScriptReset();
    input_.okBox = [this](const char* text) { boxes_.push_back(text ? text : ""); };
    store::DrawAttrsCurrent().size = 21;
  }
  void TearDown() override {
    MacroCombo() = MacroComboSet{};
    display::PanelDialogScriptReset();
    store::DrawAttrsCurrent().size = 1;
    MacroTest::TearDown();
  }
  static float Scalar(const char* name) { return ScalarValue(name); }
  static void Playing() {
    store::MacroState().runState = store::kMacroPlaying;
    store::MacroState().currentLine = 0;
    store::MacroState().lineCursor = 4;  // after "vcp "
  }
};

TEST_F(MacroComboTest, CombinationSizesAndValuesFollowTheMaster) {
  MacroComboSet c;
  c.tiers = 1;
  c.master[0] = 3;
  struct Size {
    int16_t tiers, master1, master2, varying, index, current, size;
  } sizes[] = {
      {1, 3, 1, 1, 5, 23, 25},                          // the tens of the current size kept
      {1, 3, 1, 1, 1, 7, 1},   {2, 3, 4, 1, 5, 0, 45},  // 10 x 3 + 4 + 9, two steps on
      {2, 3, 4, 2, 6, 0, 63},                           // two steps on tier 2: 20 sizes on
      {2, 3, 4, 2, 3, 0, 33},
  };
  for (const Size& s : sizes) {
    c.tiers = s.tiers;
    c.master[0] = s.master1;
    c.master[1] = s.master2;
    c.varying = s.varying;
    EXPECT_EQ(MacroComboSizeOf(c, s.index, s.current), s.size) << s.tiers << " " << s.index;
  }
  // A pitch of 0.5 on a base of 40: two indexes below the master 39, one
  // above 40.5; a second variable of pitch -2 on 10.
  c.tiers = 1;
  c.master[0] = 3;
  c.count = 2;
  c.base[0] = 40, c.pitch[0] = 0.5f;
  c.base[1] = 10, c.pitch[1] = -2;
  c.listCount = 3;
  c.list[0] = 1, c.list[1] = 3, c.list[2] = 4;
  MacroComboTableFill(c);
  const float want[3][2] = {{39, 14}, {40, 10}, {40.5f, 8}};
  for (int q = 0; q < 3; ++q)
    for (int j = 0; j < 2; ++j) EXPECT_FLOAT_EQ(c.table[q][j], want[q][j]) << q << " " << j;
}

TEST_F(MacroComboTest, RecordedSetUpStepsThroughTheToggledSizesAndBack) {
  Start();
  // One tier; sizes XS, M and XL at 1, 3 and 5; one variable "width" of
  // base 40 and pitch 0.5; master 3 with 1, 3 and 5 toggled; the table
  // taken as shown.
  typed_ = {"1"};
  display::PanelDialogScriptPush({"mac$siz1", 1, {}, {}}, {{0, "XS"}, {2, "M"}, {4, "XL"}});
  display::PanelDialogScriptPush({"mac$pch1", 3, {}, {{0, 40}, {1, 0.5f}}}, {{0, "width"}});
  display::PanelDialogScriptPush({"mac$mst1", 1, {{1, 1}, {3, 1}, {5, 1}}, {{0, 3}}});
  display::PanelDialogScriptPush({"mac$hyo1", 5, {}, {}});
  ASSERT_EQ(MacroComboCommands(1), 0);
  EXPECT_EQ(MacroCombo().setUp, 1);
  EXPECT_FLOAT_EQ(Scalar("@s61"), 3);
  // Recording steps once: the first combination, index 1.
  EXPECT_FLOAT_EQ(Scalar("@s62"), 1);
  EXPECT_FLOAT_EQ(Scalar("@s1"), 39);
  EXPECT_EQ(store::DrawAttrsCurrent().size, 21);
  EXPECT_STREQ(MacroCommentText(Macro().lists[kListScal - 1][0].comment), "width");
  const std::vector<std::string> lines(Macro().lines, Macro().lines + Macro().lineCount);
  const std::vector<std::string> want = {
      "1 ", "XS||M||XL||||| ", "40.00 ", "3|1|1|3|5|0|0|0|0|0|0|0|1 ", "\\lab l11 ", "\\gno ", ""};
  EXPECT_EQ(lines, want);
  // The next skips the master and goes to 5; past the last it answers 1.
  ASSERT_EQ(MacroComboCommands(2), 0);
  EXPECT_FLOAT_EQ(Scalar("@s62"), 3);
  EXPECT_FLOAT_EQ(Scalar("@s1"), 41);
  EXPECT_EQ(store::DrawAttrsCurrent().size, 25);
  EXPECT_EQ(MacroComboCommands(2), 1);
  EXPECT_EQ(store::DrawAttrsCurrent().size, 25);
  // A second set-up is refused until the reset, which puts the base
  // values and the master size back; a second reset is refused.
  EXPECT_EQ(MacroComboCommands(1), 1);
  ASSERT_EQ(MacroComboCommands(3), 0);
  EXPECT_FLOAT_EQ(Scalar("@s1"), 40);
  EXPECT_EQ(store::DrawAttrsCurrent().size, 23);
  EXPECT_EQ(MacroComboCommands(3), 1);
}

TEST_F(MacroComboTest, SavedRecordedSetUpPlaysBackWithItsPitches) {
  Start();
  // One tier, master 3 with 1, 3 and 5 toggled; "width" of base 40 and
  // pitch 0.5, "length" of base 60 and pitch 1.5.
  typed_ = {"1"};
  display::PanelDialogScriptPush({"mac$siz1", 1, {}, {}}, {{0, "XS"}, {2, "M"}, {4, "XL"}});
  display::PanelDialogScriptPush({"mac$pch1", 3, {}, {{0, 40}, {1, 0.5f}, {2, 60}, {3, 1.5f}}},
                                 {{0, "width"}, {1, "length"}});
  display::PanelDialogScriptPush({"mac$mst1", 1, {{1, 1}, {3, 1}, {5, 1}}, {{0, 3}}});
  display::PanelDialogScriptPush({"mac$hyo1", 5, {}, {}});
  ASSERT_EQ(MacroComboCommands(1), 0);
  // The set-up's own step and one more: the scalars now hold size 5's
  // values, 40 + 2 x 0.5 and 60 + 2 x 1.5.
  ASSERT_EQ(MacroComboCommands(2), 0);
  EXPECT_FLOAT_EQ(Scalar("@s1"), 41);
  EXPECT_FLOAT_EQ(Scalar("@s2"), 63);
  ASSERT_EQ(MacroFileWrite(kMacroFileCreate, ".", "combo"), 0);
  const std::string file = Slurp("combo.mac");
  EXPECT_NE(file.find("<<SCAL>>\r\n@s1;0.500:width\r\n@s2;1.500:length\r\n"), std::string::npos)
      << file;

  // Played on a fresh start: the set-up reads the pitches back from the
  // saved scalars.
  Reset();
  MacroCombo() = MacroComboSet{};
  display::PanelDialogScriptReset();
  Start();
  MacroFileLoadArm(true);
  ASSERT_EQ(MacroFileRead(".", "combo"), 0);
  MacroFileLoadArm(false);
  Playing();
  typed_ = {"1"};
  display::PanelDialogScriptPush({"mac$hyo1", 5, {}, {}});
  ASSERT_EQ(MacroComboCommands(1), 0);
  // (index - 3) x pitch + base, for the sizes 1, 3 and 5.
  const float want[3][2] = {{39, 57}, {40, 60}, {41, 63}};
  for (int q = 0; q < 3; ++q)
    for (int j = 0; j < 2; ++j)
      EXPECT_FLOAT_EQ(MacroCombo().table[q][j], want[q][j]) << q << " " << j;
  ASSERT_EQ(MacroComboCommands(2), 0);
  EXPECT_FLOAT_EQ(Scalar("@s1"), 39);
  EXPECT_FLOAT_EQ(Scalar("@s2"), 57);
  EXPECT_EQ(store::DrawAttrsCurrent().size, 21);
  // Saved again after the played steps, the file still holds the pitches;
  // a value changed by hand in the scalar table is kept instead.
  ASSERT_EQ(MacroFileWrite(kMacroFileCreate, ".", "again"), 0);
  EXPECT_NE(Slurp("again.mac").find("@s1;0.500:width\r\n@s2;1.500:length\r\n"), std::string::npos);
  std::vector<int16_t> shown;
  std::vector<MacroTableRow> rows = MacroTableRows(kTableScal, &shown);
  ASSERT_GE(rows.size(), 2u);
  ASSERT_EQ(rows[0].name, "@s1");
  rows[0].value = 0.75f;
  MacroTableApply(kTableScal, rows, shown);
  ASSERT_EQ(MacroFileWrite(kMacroFileCreate, ".", "edited"), 0);
  EXPECT_NE(Slurp("edited.mac").find("@s1;0.750:width\r\n@s2;1.500:length\r\n"), std::string::npos);
}

TEST_F(MacroComboTest, WithoutAnOpenMacroTheCommandsSaySo) {
  // The facility is off: no tier is asked and no size changes.
  for (int16_t item : {1, 2, 3}) {
    store::NoticeTell("");
    prompts_.clear();
    EXPECT_EQ(MacroMenuRun(12, item, nullptr, 0), 1) << item;
    EXPECT_STREQ(store::NoticeLast(), "No macro is open.") << item;
    EXPECT_TRUE(prompts_.empty()) << item;
    EXPECT_EQ(store::DrawAttrsCurrent().size, 21);
  }
}

TEST_F(MacroComboTest, CancelledDialogsLeaveNoSetUp) {
  struct Case {
    const char* form;
    int16_t answer;
  } cases[] = {{"mac$siz1", 2}, {"mac$pch1", 4}, {"mac$mst1", 3}, {"mac$hyo1", 6}};
  for (const Case& c : cases) {
    Reset();
    Start();
    MacroCombo() = MacroComboSet{};
    display::PanelDialogScriptReset();
    typed_ = {"1"};
    const char* forms[] = {"mac$siz1", "mac$pch1", "mac$mst1", "mac$hyo1"};
    for (const char* f : forms) {
      const bool last = std::strcmp(f, c.form) == 0;
      const int16_t take = std::strcmp(f, "mac$pch1") == 0   ? 3
                           : std::strcmp(f, "mac$hyo1") == 0 ? 5
                                                             : 1;
      display::PanelDialogScriptPush({f, last ? c.answer : take, {}, {{0, 40}}}, {{0, "a"}});
      if (last) break;
    }
    EXPECT_EQ(MacroComboCommands(1), 1) << c.form;
    EXPECT_EQ(MacroCombo().setUp, 0) << c.form;
  }
}

TEST_F(MacroComboTest, PlayedSetUpReadsItsDataLinesAndRefusesBadOnes) {
  struct Case {
    const char* tier;
    const char* names;
    const char* values;
    const char* control;
    bool taken;
  } cases[] = {
      {"1", "XS||M||XL||||| ", "40.00|10.00 ", "3|1|1|3|5|0|0|0|0|0|0|0|1 ", true},
      {"3", "XS||M||XL||||| ", "40.00|10.00 ", "3|1|1|3|5|0|0|0|0|0|0|0|1 ", false},
      {"1", "XS||M||XL||||| ", "40.00|10.00 ", "11|1|1|3|5|0|0|0|0|0|0|0|1 ", false},
      {"1", "XS||M||XL||||| ", "40.00|10.00 ", "3|1|1|3|12|0|0|0|0|0|0|0|1 ", false},
      {"1", "XS||M||XL||||| ", "40.00|10.00 ", "3|1|1|3|5|0|0|0|0|0|0|0|3 ", false},
      {"1", "XS||M||XL ", "40.00|10.00 ", "3|1|1|3|5|0|0|0|0|0|0|0|1 ", false},
      {"1", "XS||M||XL||||| ", "40.00|ten ", "3|1|1|3|5|0|0|0|0|0|0|0|1 ", false},
  };
  for (const Case& c : cases) {
    Reset();
    MacroCombo() = MacroComboSet{};
    display::PanelDialogScriptReset();
    Start({"vcp 1 ", c.names, c.values, c.control, "\\lab l11 ", "\\gno "});
    Add(kListScal, "@s1", 0.5f);
    Add(kListScal, "@s2", -2.0f);
    Playing();
    boxes_.clear();
    typed_ = {c.tier};
    // Only the value table shows while a file plays.
    display::PanelDialogScriptPush({"mac$hyo1", 5, {}, {}});
    const int16_t r = MacroComboCommands(1);
    if (!c.taken) {
      EXPECT_EQ(r, 1) << c.control;
      EXPECT_EQ(MacroCombo().setUp, 0);
      EXPECT_EQ(boxes_, std::vector<std::string>{"The combination's data are not valid."});
      continue;
    }
    ASSERT_EQ(r, 0);
    EXPECT_EQ(display::PanelDialogLog().size(), 1u) << "no dialog but the table";
    EXPECT_FLOAT_EQ(Scalar("@s61"), 3);
    EXPECT_FLOAT_EQ(Scalar("@s62"), 0);
    EXPECT_EQ(store::DrawAttrsCurrent().size, 23) << "the master size";
    EXPECT_EQ(store::MacroState().currentLine, 4) << "the play goes on after the data lines";
    const MacroComboSet& s = MacroCombo();
    EXPECT_EQ(s.count, 2);
    EXPECT_FLOAT_EQ(s.table[0][0], 39);
    EXPECT_FLOAT_EQ(s.table[2][1], 6);
    // The played loop's next: index 1, then 5.
    ASSERT_EQ(MacroComboCommands(2), 0);
    EXPECT_FLOAT_EQ(Scalar("@s1"), 39);
    EXPECT_FLOAT_EQ(Scalar("@s2"), 14);
    ASSERT_EQ(MacroComboCommands(2), 0);
    EXPECT_FLOAT_EQ(Scalar("@s1"), 41);
    EXPECT_EQ(store::DrawAttrsCurrent().size, 25);
  }
  // More than 50 base values are refused.
  Reset();
  MacroCombo() = MacroComboSet{};
  std::string many;
  for (int k = 0; k < 51; ++k) many += "1.00|";
  MacroComboSet c;
  EXPECT_FALSE(MacroComboDataRead({"XS||M||XL||||| ", many, "3|1|1|3|5|0|0|0|0|0|0|0|1 "}, 1, c));
  EXPECT_EQ(c.count, 0) << "nothing set";
}

}  // namespace
