// The variable size table: differences from the base size and back, the
// pitch, measuring and applying size by size, and the spreadsheet script.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/panels/panel_dialog.h"
#include "files/sheet_script.h"
#include "files/size_settings.h"
#include "geometry/values/value_constructors.h"
#include "macros/tests/var_fixture.h"
#include "macros/variables/var_size.h"
#include "platform/ui/script.h"

namespace {

using macros::VarSizeTable;
using macros::VarSizeTableLoad;

constexpr float kNone = 9999.0f;

class VarSizeTest : public vartest::VarTest {
 protected:
  void SetUp() override {
    VarTest::SetUp();
    files::SizeCodeTable& z = files::SizeCodeTableCurrent();
    z.first = 1;
    z.last = 3;
    const char* names[3] = {"S", "M", "L"};
    for (int s = 0; s < 3; ++s) {
      std::memset(z.names[s], ' ', 6);
      std::memcpy(z.names[s], names[s], std::strlen(names[s]));
    }
    display::core::SizeListBuild(0);
    files::ScriptReset();
  }
  void TearDown() override {
    files::SizeCodeTableCurrent() = files::SizeCodeTable{};
    display::core::SizeListBuild(0);
    files::ScriptReset();
    VarTest::TearDown();
  }
  // A length variable of a line graded in sizes 1 to 3 (lengths 10, 12,
  // 14 from (0,0) along x); the master is the size-1 line.
  void GradedLength(const char* name, float y = 0) {
    const int16_t master = SizedLine(1, 0, y, 10, y, -1);
    SizedLine(2, 0, y, 12, y, master);
    SizedLine(3, 0, y, 14, y, master);
    Append(store::kVarLength, name, {master}, {1});
    macros::VarRecord r = macros::VarGet(1, macros::VarControl().count[0]);
    r.autoModify = 1;
    r.side = 4;  // the end towards +x moves
    r.direction = store::kVarMoveAlongElement;
    macros::VarPut(1, macros::VarControl().count[0], r);
  }
  static float EndX(int16_t element) { return End(element).x; }
};

TEST_F(VarSizeTest, DifferencesCountFromTheBaseAndComeBack) {
  VarSizeTable table, shown;
  const float row[4] = {10, 12, 14, 16};
  std::copy(row, row + 4, table.cell[0]);
  table.cell[1][0] = 5;
  table.cell[1][1] = kNone;  // an undefined cell in difference mode
  table.cell[1][2] = 7;
  VarSizeTableLoad(macros::kVarSizeToDisplay, macros::kVarSizeDifferences, &table, &shown, 2);
  const float expected[4] = {-4, -2, 0, 2};
  for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(shown.cell[0][j], expected[j]) << j;
  EXPECT_FLOAT_EQ(shown.cell[1][1], kNone);
  // 1 typed at the base: the base becomes 15, the others follow it.
  shown.cell[0][2] = 1;
  VarSizeTableLoad(macros::kVarSizeFromDisplay, macros::kVarSizeDifferences, &table, &shown, 2);
  const float back[4] = {11, 13, 15, 17};
  for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(table.cell[0][j], back[j]) << j;
  EXPECT_FLOAT_EQ(table.cell[1][1], kNone) << "stays undefined";
  EXPECT_FLOAT_EQ(table.cell[1][0], 5);
  // A row without a base value is shown and taken back as it is.
  table.cell[2][0] = 3;
  table.cell[2][2] = kNone;
  VarSizeTableLoad(macros::kVarSizeToDisplay, macros::kVarSizeDifferences, &table, &shown, 2);
  EXPECT_FLOAT_EQ(shown.cell[2][0], 3);
  shown.cell[2][0] = 8;
  VarSizeTableLoad(macros::kVarSizeFromDisplay, macros::kVarSizeDifferences, &table, &shown, 2);
  EXPECT_FLOAT_EQ(table.cell[2][0], 3);
  // Absolute mode copies both ways.
  VarSizeTableLoad(macros::kVarSizeToDisplay, macros::kVarSizeAbsolute, &table, &shown, 2);
  EXPECT_FLOAT_EQ(shown.cell[0][2], 15);
}

TEST_F(VarSizeTest, PitchSpreadsFromTheBaseOverUndefinedCells) {
  float row[4] = {0, 20, kNone, 0};
  macros::VarPitchSpread(row, 4, 1, 1.5f);
  EXPECT_FLOAT_EQ(row[0], 18.5f);
  EXPECT_FLOAT_EQ(row[1], 20.0f);
  EXPECT_FLOAT_EQ(row[2], kNone);
  EXPECT_FLOAT_EQ(row[3], 23.0f);
  float undefinedBase[3] = {1, kNone, 3};
  macros::VarPitchSpread(undefinedBase, 3, 1, 2.0f);
  EXPECT_FLOAT_EQ(undefinedBase[0], 1.0f) << "no base value: nothing spread";
}

TEST_F(VarSizeTest, MeasuringWalksTheSizesAndPutsTheSizeBack) {
  GradedLength("back");
  store::DrawAttrsCurrent().size = 2;
  macros::VarListControl c = macros::VarControl();
  c.difference = 1;
  macros::VarControlPut(c);
  VarSizeTable table;
  VarSizeTableLoad(macros::kVarSizeMeasure, 0, &table, nullptr, 0);
  EXPECT_FLOAT_EQ(table.cell[0][0], 10);
  EXPECT_FLOAT_EQ(table.cell[0][1], 12);
  EXPECT_FLOAT_EQ(table.cell[0][2], 14);
  EXPECT_FLOAT_EQ(table.cell[1][0], kNone) << "no second variable";
  EXPECT_EQ(store::DrawAttrsCurrent().size, 2);
  EXPECT_EQ(macros::VarControl().difference, 1);
  EXPECT_EQ(macros::VarBasePosition(), 0) << "the size of the master lines";
}

TEST_F(VarSizeTest, ApplyingChangesOnlyTheSizesThatChanged) {
  GradedLength("back");
  const auto tables = std::make_unique<macros::VarSizeTables>();
  macros::VarSizeTables& t = *tables;
  VarSizeTableLoad(macros::kVarSizeMeasure, 0, &t.measured, nullptr, 0);
  t.reference = t.measured;
  EXPECT_EQ(macros::VarSizeModify(0, 0, &t.measured, &t.reference), 1) << "nothing changed";
  EXPECT_FLOAT_EQ(EndX(1), 10);
  EXPECT_FLOAT_EQ(EndX(2), 12);
  EXPECT_FLOAT_EQ(EndX(3), 14);
  t.measured.cell[0][1] = 13;
  EXPECT_EQ(macros::VarSizeModify(0, 0, &t.measured, &t.reference), 0);
  EXPECT_FLOAT_EQ(EndX(1), 10);
  EXPECT_NEAR(EndX(2), 13, 1e-4) << "size 2 made 13 long, its end moving";
  EXPECT_FLOAT_EQ(EndX(3), 14);
  EXPECT_EQ(store::DrawAttrsCurrent().size, 1);
}

// A variable changed by hand (no automatic modification): before the
// direction point is asked, once for the variable, a dialog shows its name
// and the direction its moving end takes; OK with "Vertical" moves the end
// upright (a 10-long line along x made 13 long turns into the circle's
// crossing with the upright through its end), "Skip" leaves the variable
// alone and asks no point.
TEST_F(VarSizeTest, ByHandTheDialogChoosesTheDirectionOrSkips) {
  GradedLength("back");
  macros::VarRecord r = macros::VarGet(1, 1);
  r.autoModify = 0;
  macros::VarPut(1, 1, r);
  int asked = 0;
  input_.point = [&](const char*, int16_t) {
    ++asked;
    return geometry::PointValueMake(12, 0);  // near the right end
  };
  struct Case {
    int16_t button, direction;
    int points;
    float x, y;  // size 2's right end afterwards
  };
  const Case cases[] = {
      {2, 2, 0, 12, 0},  // skipped
      {1, 3, 1, 13, 0},  // along the line
  };
  for (const Case& c : cases) {
    const auto tables = std::make_unique<macros::VarSizeTables>();
    macros::VarSizeTables& t = *tables;
    VarSizeTableLoad(macros::kVarSizeMeasure, 0, &t.measured, nullptr, 0);
    t.reference = t.measured;
    t.measured.cell[0][1] = 13;
    asked = 0;
    display::PanelDialogScriptReset();
    display::PanelDialogScriptPush({"sys$mvap", c.button, {{1, c.direction}}, {}});
    macros::VarSizeModify(0, 0, &t.measured, &t.reference);
    EXPECT_EQ(display::PanelDialogLog().size(), 1u) << "asked once for the variable";
    EXPECT_EQ(asked, c.points);
    EXPECT_NEAR(End(2).x, c.x, 1e-4) << c.button;
    EXPECT_NEAR(End(2).y, c.y, 1e-4) << c.button;
  }
  // Vertical: the end at (13, 0) moves up the upright x = 13 until the line
  // from (0, 0) is 14 long: y = sqrt(14^2 - 13^2).
  const auto tables = std::make_unique<macros::VarSizeTables>();
  macros::VarSizeTables& t = *tables;
  VarSizeTableLoad(macros::kVarSizeMeasure, 0, &t.measured, nullptr, 0);
  t.reference = t.measured;
  t.measured.cell[0][1] = 14;
  display::PanelDialogScriptReset();
  display::PanelDialogScriptPush({"sys$mvap", 1, {{1, 2}}, {}});
  macros::VarSizeModify(0, 0, &t.measured, &t.reference);
  EXPECT_NEAR(End(2).x, 13, 1e-3);
  EXPECT_NEAR(std::fabs(End(2).y), std::sqrt(14.0f * 14 - 13 * 13), 1e-3);
  display::PanelDialogScriptReset();
}

TEST_F(VarSizeTest, TheScriptOfTwoVariablesAndThreeSizes) {
  GradedLength("back");
  GradedLength("front", 20);
  const auto tables = std::make_unique<macros::VarSizeTables>();
  macros::VarSizeTables& t = *tables;
  VarSizeTableLoad(macros::kVarSizeMeasure, 0, &t.measured, nullptr, 0);
  t.measured.cell[1][2] = kNone;
  VarSizeTableLoad(macros::kVarSizeToDisplay, macros::kVarSizeAbsolute, &t.measured, &t.display, 0);
  // No converter lies beside the test: its start fails, the script stays.
  platform::ui::ScriptAppend("box OK\n");
  EXPECT_EQ(macros::VarSheetExport(t.display), 0);
  platform::ui::ScriptLogTake();
  std::ifstream in("VAREXCL.PRM", std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), {});
  std::ifstream golden(std::string(QUELMAR_TEST_DATA) + "/VAREXCL.PRM", std::ios::binary);
  const std::string expected((std::istreambuf_iterator<char>(golden)), {});
  EXPECT_EQ(written, expected);
  EXPECT_NE(written.find("E2="), std::string::npos) << "the title";
  EXPECT_NE(written.find("B5:G5=,BMSTYLE=1,BMWEIGHT=3"), std::string::npos)
      << "last column G, last row 5";
  // The workbook the converter makes of it, read back by openpyxl.
  const std::string work = folder_ + "/convert";
  std::filesystem::create_directories(work);
  std::filesystem::copy_file("VAREXCL.PRM", work + "/VBAPARAM.TMP");
  const std::string command =
      "cd '" + work + "' && QT_QPA_PLATFORM=offscreen QUELMAR_SCRIPT=/dev/null timeout 120 " +
      std::string(QUELMAR_BIN_DIR) + "/celmacro >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string reader = "/usr/bin/python3 " + std::string(QUELMAR_TEST_DATA) +
                             "/workbook_cells.py '" + work + "/ZORDAL3.xlsx'";
  FILE* pipe = ::popen(reader.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string facts;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) facts += buffer;
  ::pclose(pipe);
  for (const char* fact :
       {"C3 Kind", "D3 Name", "E3 S", "F3 M", "G3 L", "B4 1", "C4 Len", "D4 back", "E4 10", "G4 14",
        "B5 2", "D5 front", "F5 12", "bold E3 1", "E2 Variables of List 1"})
    EXPECT_NE(facts.find(std::string(fact) + "\n"), std::string::npos) << fact << "\n" << facts;
  EXPECT_EQ(facts.find("G5 "), std::string::npos) << "an undefined size stays empty";
  EXPECT_NE(facts.find("last 5 7\n"), std::string::npos) << facts;
}

}  // namespace
