// The hatch-table editor and the hatch selection driven by scripted records
// through the exports of the loaded library: the table file after OK, the
// pattern and fill the block gets back, paging, cancel and the folder change.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fringel/dialog_templates.h"
#include "fringel/fringel.h"
#include "fringel_fixture.h"
#include "platform/ui/script.h"

namespace {

namespace ui = platform::ui;

// Checks the dialog templates, then drives the hatch-table editor and the hatch selection by
// script. Row and Rows produce the exact text of a table file, so the same helpers write the input
// and state the expected output. A test writes HATCHING.HTP into the scratch folder, queues a
// script, calls an export by name on the shared block and then compares the logged reads, the
// block's fields and the file. The block carries over between runs in one test, so folder, index
// and fill must be set again where an earlier run changed them.
std::string Row(const std::string& name, int xType, const std::string& xSpacing,
                const std::string& xAngle, int yType) {
  return "[" + name + "]\r\nXLTYP=" + std::to_string(xType) + "\r\nXLSIZ=1\r\nXKANK=" + xSpacing +
         "\r\nXLEAN=" + xAngle + "\r\nYLTYP=" + std::to_string(yType) +
         "\r\nYLSIZ=1\r\nYKANK=10\r\nYLEAN=0\r\n";
}

std::string Rows(int count) {
  std::string text;
  // Spacing is 10 + i, so a loaded row can be recognised by it: P6 has 16.
  for (int i = 1; i <= count; ++i)
    text += Row("P" + std::to_string(i), 1, std::to_string(10 + i), "0", 0);
  return text;
}

TEST(DialogTemplates, TextTemplatesKeepTheirOwnSizesAndRefuseBadLines) {
  const std::string text =
      "# two dialogs\n"
      "dialog 7 300 200 First\n"
      "button 10 1 2 30 20 Press me\n"
      "\n"
      "dialog 8 500 400 Second\n"
      "check 11 5 6 70 20 Tick\n";
  ui::DialogTemplate t;
  ASSERT_TRUE(fringel::DialogTemplateParse(text, 7, &t));
  EXPECT_EQ(t.caption, "First");
  EXPECT_EQ(t.width, 300);
  EXPECT_EQ(t.height, 200);
  ASSERT_EQ(t.controls.size(), 1u);
  EXPECT_EQ(t.controls[0].id, 10);
  EXPECT_EQ(t.controls[0].kind, ui::ControlKind::Button);
  // The text gives x, y, width and height, while Rect holds edges: 1 + 30 = 31 and 2 + 20 = 22.
  EXPECT_EQ(t.controls[0].rect, (ui::Rect{1, 2, 31, 22}));
  EXPECT_EQ(t.controls[0].text, "Press me");
  // The same template object is filled again, so the controls of dialog 7 must be replaced, not
  // added to.
  ASSERT_TRUE(fringel::DialogTemplateParse(text, 8, &t));
  EXPECT_EQ(t.width, 500);
  EXPECT_EQ(t.controls[0].kind, ui::ControlKind::CheckBox);
  std::string error;
  EXPECT_FALSE(fringel::DialogTemplateParse(text, 9, &t, &error));
  EXPECT_FALSE(
      fringel::DialogTemplateParse("dialog 7 300 200 A\nslider 3 0 0 9 9\n", 7, &t, &error));
  // Lines are counted from 1, so the second line of the text is named.
  EXPECT_EQ(error, "line 2: unknown control kind slider");
  EXPECT_FALSE(
      fringel::DialogTemplateParse("dialog 7 300 200 A\nbutton 3 0 0 0 9\n", 7, &t, &error));
  // The shipped templates hold every control the dialogs address.
  const struct {
    int number;
    std::vector<int> ids;
  } shipped[] = {
      {104, {1120, 1119, 1068, 1073, 1080, 1082, 1084, 1086, 1079, 1081, 1083, 1085, 1087,
             1034, 1035, 1078, 1121, 1122, 1069, 1070, 1071, 1072, 1124, 1125, 1126, 1127,
             1123, 1074, 1075, 1076, 1077, 1128, 1129, 1130, 1131, 1090, 1091, 1092, 1143}},
      {105, {1118, 1119, 1093, 1094, 1095, 1096, 1097, 1098, 1099, 1100, 1101, 1102, 1103, 1104,
             1105, 1106, 1107, 1108, 1109, 1110, 1111, 1112, 1034, 1035, 1132, 1133, 1143}},
      {102, {1018, 1019, 1020, 1021, 1022, 1023, 1024, 1025, 1026, 1027, 1028,
             1029, 1030, 1031, 1032, 1033, 1034, 1035, 1036, 1039, 1115}},
      {106, {1018, 1019, 1020, 1021, 1022, 1023, 1024, 1025, 1026, 1027, 1028, 1029, 1030, 1031,
             1032, 1033, 1034, 1035, 1036, 1090, 1092, 1119, 1136, 1137, 1138, 1139, 1140}},
      {103, {1040, 1041, 1042, 1043, 1044, 1045, 1046, 1047, 1048, 1049, 1050, 1051, 1052, 1053,
             1054, 1055, 1056, 1057, 1058, 1059, 1060, 1061, 1062, 1063, 1064, 1065, 1066, 1067,
             1068, 1069, 1144, 1145, 1034, 1035, 1134, 1135, 1141, 1143, 1118, 1119}},
  };
  for (const auto& d : shipped) {
    ASSERT_TRUE(fringel::DialogTemplateGet(d.number, &t, &error)) << error;
    // The count and the search below work together: the size rules out extra controls, and finding
    // each id exactly once rules out missing or doubled ones.
    EXPECT_EQ(t.controls.size(), d.ids.size()) << d.number;
    for (const int id : d.ids) {
      int n = 0;
      for (const auto& c : t.controls) n += c.id == id;
      EXPECT_EQ(n, 1) << d.number << " control " << id;
    }
  }
}

class HatchDialogs : public fringel_test::ScratchTest {
 protected:
  using Export = int32_t(FringelParamBlock*);
  void SetUp() override {
    ScratchTest::SetUp();
    library_ = dlopen(QUELMAR_FRINGEL_LIBRARY, RTLD_NOW);
    ASSERT_NE(library_, nullptr) << dlerror();
    block_ = fringel::BlockMake();
    std::snprintf(block_.folder, sizeof block_.folder, "%s", Folder().c_str());
    // -1 keeps the table editor out of mode 1, in which it takes its pattern from the block and
    // writes it back there.
    block_.hatchIndex = -1;
    block_.backRgb[0] = block_.backRgb[1] = block_.backRgb[2] = 255;
    block_.lineRgb[2] = 160;
    // Factors are not part of a table row; the tests check that 2.0 survives the dialogs.
    block_.xFactor = block_.yFactor = 2.0;
  }
  void TearDown() override {
    if (library_ != nullptr) dlclose(library_);
    ScratchTest::TearDown();
  }
  // Runs the export under the script; its result, and the log in *log.
  int32_t Run(const char* name, const std::string& script) {
    EXPECT_EQ(ui::ScriptAppend(script), 0) << script;
    auto* call = reinterpret_cast<Export*>(dlsym(library_, name));
    EXPECT_NE(call, nullptr) << name;
    // -99 is a result no test expects, so a missing export fails the test without a call through a
    // null pointer.
    const int32_t result = call == nullptr ? -99 : call(&block_);
    log_ = ui::ScriptLogTake();
    return result;
  }
  // What "control ID read" logged, in order: text and state.
  std::vector<std::string> Reads() const {
    std::vector<std::string> reads;
    for (const auto& e : log_)
      if (e.kind == "control") reads.push_back(e.title + " " + e.text + " " + e.answer);
    return reads;
  }
  // Gives an empty string when the file is missing, because Read then has no bytes to return.
  std::string Table() const { return Read(Folder() + "HATCHING.HTP"); }
  static std::string Shot(const std::string& name) { return ::testing::TempDir() + name; }

  void* library_ = nullptr;
  FringelParamBlock block_{};
  std::vector<ui::ScriptLogEntry> log_;
};

TEST_F(HatchDialogs, TheEditorAddsDeletesAndChangesRowsAndSavesOnOk) {
  Write("HATCHING.HTP", Row("abc", 1, "10", "0", 1) + Row("Grid", 1, "10", "0", 1));
  // Names match without regard to case: with abc in the table, ABC can be deleted or changed but
  // not added. Typing a name does not load that row's spacing and angle, so the edited 12.5 and 30
  // go into New and later into abc. Emptying 1071 does not discard 12.5 either.
  EXPECT_EQ(Run("HatchingTableMake",
                "control 1078 text ABC\n"
                "control 1090 read\ncontrol 1091 read\ncontrol 1092 read\n"
                "control 1078 text New\n"
                "control 1090 read\n"
                "control 1071 text 12.5\n"
                "control 1072 text 30\n"
                "control 1071 text \n"
                "control 1090 click\n"
                "control 1078 text Grid\n"
                "control 1091 click\n"
                "control 1078 text abc\n"
                "control 1069 text 3\n"
                "control 1092 click\n"
                "shot " +
                    Shot("fringel_hatch_editor.png") +
                    "\n"
                    "control 1120 click\n"),
            1);
  const std::vector<std::string> reads = {"1090 Add disabled", "1091 Delete enabled",
                                          "1092 Change enabled", "1090 Add enabled"};
  EXPECT_EQ(Reads(), reads);
  // Grid is gone, New stands after abc, and abc keeps its place and its lower-case name with type
  // 3.
  EXPECT_EQ(Table(), Row("abc", 3, "12.5", "30", 1) + Row("New", 1, "12.5", "30", 1));
  // The editor's own pattern stays out of the block outside mode 1.
  EXPECT_EQ(block_.xSpacing, 0);
}

TEST_F(HatchDialogs, TheEditorPagesFiveRowsAndLoadsAClickedCell) {
  Write("HATCHING.HTP", Rows(5));
  // Five rows fit on one page, so neither paging button is enabled; the sixth row below opens a
  // second page.
  EXPECT_EQ(Run("HatchingTableMake", "control 1035 read\ncontrol 1034 read\ncontrol 1119 click\n"),
            0);
  EXPECT_EQ(Reads(), (std::vector<std::string>{"1035 Next disabled", "1034 Previous disabled"}));
  Write("HATCHING.HTP", Rows(6));
  // Clicking the cell of P6 loads its name and its spacing of 16. Clicking the empty cell 1080
  // then clears the name but leaves the pattern, so 1071 still reads 16.
  EXPECT_EQ(Run("HatchingTableMake",
                "control 1035 read\n"
                "control 1035 click\n"
                "control 1079 read\ncontrol 1081 read\ncontrol 1087 read\n"
                "control 1035 read\ncontrol 1034 read\n"
                "control 1073 point 20 20\n"
                "control 1078 read\ncontrol 1071 read\n"
                "control 1080 point 3 3\n"
                "control 1078 read\ncontrol 1071 read\n"
                "control 0 key ESC\n"),
            0);
  const std::vector<std::string> reads = {
      "1035 Next enabled",  "1079 P6 enabled",       "1081  enabled",   "1087  enabled",
      "1035 Next disabled", "1034 Previous enabled", "1078 P6 enabled", "1071 16 enabled",
      "1078  enabled",      "1071 16 enabled",
  };
  EXPECT_EQ(Reads(), reads);
  EXPECT_EQ(Table(), Rows(6)) << "cancel saves nothing";
}

TEST_F(HatchDialogs, ModeOneEditsTheBlocksPatternAndWritesItBack) {
  block_.hatchIndex = 1;
  block_.xType = 2;
  block_.xWidth = 3;
  block_.xSpacing = 8;
  // The spacing exists twice, as an integer and as a real number. The editor shows the real one,
  // 8.5, and on OK 12.5 is written back as 12.5 and, cut to an integer, as 12.
  block_.xSpacingReal = 8.5;
  block_.xAngle = 15;
  block_.yType = 0;
  EXPECT_EQ(Run("HatchingTableMake",
                "control 1078 read\ncontrol 1069 read\ncontrol 1071 read\ncontrol 1072 read\n"
                "control 1071 text 12.5\n"
                "control 1120 click\n"),
            1);
  const std::vector<std::string> reads = {"1078  enabled", "1069 2 enabled", "1071 8.5 enabled",
                                          "1072 15 enabled"};
  EXPECT_EQ(Reads(), reads);
  EXPECT_EQ(block_.xSpacing, 12);
  EXPECT_DOUBLE_EQ(block_.xSpacingReal, 12.5);
  EXPECT_EQ(block_.xType, 2);
  EXPECT_EQ(block_.xWidth, 3);
  EXPECT_DOUBLE_EQ(block_.xAngle, 15);
  EXPECT_DOUBLE_EQ(block_.xFactor, 2.0);
  EXPECT_EQ(block_.yType, 0);
  // The table was empty and stays without a file.
  EXPECT_FALSE(Exists("HATCHING.HTP"));
}

TEST_F(HatchDialogs, AFailedSaveIsToldAndKeepsTheOldTable) {
  Write("HATCHING.HTP", Rows(1));
  // A directory of this name blocks the temporary file that the save writes first, so the save
  // fails before the old table is touched.
  std::filesystem::create_directory(Folder() + "HATCHING.HTP.tmp");
  // OK still returns 1 after the failed save; the message box is what reports the failure.
  EXPECT_EQ(Run("HatchingTableMake",
                "control 1078 text Second\ncontrol 1090 click\ncontrol 1120 click\nbox OK\n"),
            1);
  int boxes = 0;
  for (const auto& e : log_)
    boxes += e.kind == "box" && e.text.find("could not be saved") != std::string::npos;
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(Table(), Rows(1));
}

TEST_F(HatchDialogs, TheFolderButtonEmptiesTheFolderAndAShortOneIsFilled) {
  for (const char* name : {"HatchingTableMake", "HatchingSelect"}) {
    // Filled again on each pass, because the run before has emptied it.
    std::snprintf(block_.folder, sizeof block_.folder, "%s", Folder().c_str());
    EXPECT_EQ(Run(name, "control 1143 click\n"), 0) << name;
    EXPECT_EQ(block_.folder[0], '\0') << name;
  }
  // An empty folder is the program folder's table, and the block keeps it.
  EXPECT_EQ(Run("HatchingSelect", "control 1094 read\ncontrol 0 key ESC\n"), 0);
  const std::string exe = std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/";
  EXPECT_EQ(std::string(block_.folder), exe);
}

TEST_F(HatchDialogs, TheSelectionHandsBackTheChosenRow) {
  Write("HATCHING.HTP",
        Row("A", 1, "10", "0", 0) + Row("B", 3, "7.5", "45", 2) + Row("C", 1, "20", "0", 1));
  // Cell 1095 is the second one, which gives index 1, counted from 0. The table has three rows, so
  // the fourth name, 1100, reads empty.
  EXPECT_EQ(Run("HatchingSelect",
                "control 1118 read\n"
                "control 1095 point 30 30\n"
                "control 1118 read\n"
                "control 1094 read\ncontrol 1096 read\ncontrol 1100 read\n"
                "control 1035 read\n"
                "shot " +
                    Shot("fringel_hatch_select.png") +
                    "\n"
                    "control 1118 click\n"),
            1);
  const std::vector<std::string> reads = {"1118 Select disabled", "1118 Select enabled",
                                          "1094 A enabled",       "1096 B enabled",
                                          "1100  enabled",        "1035 Next disabled"};
  EXPECT_EQ(Reads(), reads);
  EXPECT_EQ(block_.hatchIndex, 1);
  EXPECT_EQ(block_.xType, 3);
  EXPECT_EQ(block_.xWidth, 1);
  // 7.5 is cut to 7 in the integer field and kept whole in xSpacingReal.
  EXPECT_EQ(block_.xSpacing, 7);
  EXPECT_DOUBLE_EQ(block_.xSpacingReal, 7.5);
  EXPECT_DOUBLE_EQ(block_.xAngle, 45);
  EXPECT_EQ(block_.yType, 2);
  EXPECT_EQ(block_.ySpacing, 10);
  EXPECT_DOUBLE_EQ(block_.xFactor, 2.0) << "factors are left as they are";
  EXPECT_EQ(block_.fillFlag, 0);
}

// Choosing a colour also ticks the fill box, as the second read of 1132 shows; a double click on a
// row then ends the dialog with 1, like Select.
TEST_F(HatchDialogs, AFillColourFromTheChooserStaysEvenWhenCancelled) {
  Write("HATCHING.HTP", Rows(3));
  // Chosen and then a row double-clicked.
  EXPECT_EQ(Run("HatchingSelect",
                "control 1132 read\n"
                "control 1133 point 5 5\n"
                "dialog 10 20 30\n"
                "control 1132 read\n"
                "control 1093 point 10 10\n"
                "control 1093 dblclick 10 10\n"),
            1);
  EXPECT_EQ(Reads(), (std::vector<std::string>{"1132 Fill the background [unchecked] enabled",
                                               "1132 Fill the background [checked] enabled"}));
  EXPECT_EQ(block_.hatchIndex, 0);
  EXPECT_EQ(block_.fillFlag, 1);
  EXPECT_EQ(std::vector<int32_t>(block_.fillRgb, block_.fillRgb + 3),
            (std::vector<int32_t>{10, 20, 30}));
  // Chosen and then cancelled.
  block_ = fringel::BlockMake();
  std::snprintf(block_.folder, sizeof block_.folder, "%s", Folder().c_str());
  // 5 is set so that the -1 after cancel is seen to be written by the dialog.
  block_.hatchIndex = 5;
  EXPECT_EQ(Run("HatchingSelect", "control 1133 point 5 5\ndialog 40 50 60\ncontrol 1119 click\n"),
            0);
  EXPECT_EQ(block_.hatchIndex, -1);
  EXPECT_EQ(block_.fillFlag, 1);
  EXPECT_EQ(std::vector<int32_t>(block_.fillRgb, block_.fillRgb + 3),
            (std::vector<int32_t>{40, 50, 60}));
  // The check box alone switches the fill; the chooser cancelled changes nothing.
  block_.fillFlag = 1;
  EXPECT_EQ(Run("HatchingSelect",
                "control 1132 click\ncontrol 1133 point 5 5\ndialog cancel\ncontrol 0 key ESC\n"),
            0);
  // Unticking the box reaches the block although ESC ends the dialog with 0, just as the colour
  // did on cancel. Red stays at 40 because the chooser was cancelled.
  EXPECT_EQ(block_.fillFlag, 0);
  EXPECT_EQ(block_.fillRgb[0], 40);
}

TEST_F(HatchDialogs, AnEmptyCellUnselectsAndADoubleClickThenDoesNothing) {
  Write("HATCHING.HTP", Rows(12));
  // Ten rows fill a page, so after Next the cells hold P11 and P12 and the third, 1097, is empty.
  // Clicking it drops the selection made on the first page, and Select is disabled again. The
  // reads after the double click prove that the dialog is still open.
  EXPECT_EQ(Run("HatchingSelect",
                "control 1093 point 10 10\n"
                "control 1118 read\n"
                "control 1035 click\n"
                "control 1094 read\ncontrol 1096 read\ncontrol 1098 read\n"
                "control 1097 point 10 10\n"
                "control 1118 read\n"
                "control 1097 dblclick 10 10\n"
                "control 1035 read\ncontrol 1034 read\n"
                "control 1119 click\n"),
            0);
  const std::vector<std::string> reads = {
      "1118 Select enabled",  "1094 P11 enabled",   "1096 P12 enabled",     "1098  enabled",
      "1118 Select disabled", "1035 Next disabled", "1034 Previous enabled"};
  EXPECT_EQ(Reads(), reads);
  EXPECT_EQ(block_.hatchIndex, -1);
}

}  // namespace
