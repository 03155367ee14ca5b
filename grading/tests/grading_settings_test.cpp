// Grading's parameter files byte for byte and the services read by the
// drawing: size colours, the size differences both ways, the fill of the
// value screen, the computation options, the mark level and the formula
// values of a grading point.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/input/operation_services.h"
#include "formula/formula.h"
#include "files/size_settings.h"
#include "grading/checksheet/check_sheet.h"
#include "platform/ui/script.h"
#include "grading/grading_settings.h"
#include "grading/handlers_register.h"
#include "grading/points/point_commands.h"
#include "grading/points/grading_point_form.h"
#include "store/environment/drawing_attributes.h"
#include "store/files/par_file.h"
#include "store/tests/work_store_fixture.h"

namespace {

namespace fs = std::filesystem;
// Checks the grading settings through both of their forms, the values held in memory and the small
// parameter files of 16-bit numbers behind them. A test typically writes a file or calls a setter,
// lets the grading code load it, then compares the result in memory with the file read back raw.
// Settings, size table, check sheet and current size are process-wide state, so the fixture resets
// or presets them around the tests. The later tests feed that state into the size-difference
// conversion, the row fill and the formula evaluation. A row of values has one slot per size, 100
// in total, with size n at index n - 1.
constexpr int kRow = 100;

// Gives the tests a common start: size codes 1 to 6, current size 2, an empty grading sheet and
// reset settings. Tests that need another size range or base size change it after SetUp. TearDown
// also unregisters the handlers, so a test that stops early at an ASSERT doesn't leave them behind
// for the next one.
class GradingSettingsTest : public storetest::WorkStoreTest {
 protected:
  void SetUp() override {
    WorkStoreTest::SetUp();
    grading::GradingSettingsReset();
    grading::CheckSheetClear(grading::kGradingSheet);
    files::SizeCodeTable& t = files::SizeCodeTableCurrent();
    t.first = 1;
    t.last = 6;
    store::DrawAttrsCurrent().size = 2;
  }
  void TearDown() override {
    grading::HandlersRegister(false);
    grading::GradingSettingsReset();
    formula::FormulaStateReset();
    WorkStoreTest::TearDown();
  }
  // Reads a file as 16-bit values in the machine's own byte order. The count is the byte size
  // halved, so an odd last byte would be dropped; exact lengths are therefore checked with
  // file_size.
  static std::vector<int16_t> Shorts(const std::string& name) {
    const std::vector<uint8_t> b = FileBytes(name);
    std::vector<int16_t> s(b.size() / 2);
    std::memcpy(s.data(), b.data(), s.size() * 2);
    return s;
  }
  static void ShortsWrite(const std::string& name, const std::vector<int16_t>& s) {
    std::vector<uint8_t> b(s.size() * 2);
    std::memcpy(b.data(), s.data(), b.size());
    FileWrite(name, b);
  }
};

TEST_F(GradingSettingsTest, ParameterFilesHaveTheirSizesAndDefaults) {
  // Loading comes before saving because the zero check needs the file to be absent.
  grading::GradingDefaults d = grading::GradingDefaultsLoad();
  EXPECT_EQ(d.amounts[0], 0.0f) << "no file: zeros";
  grading::GradingDefaultsSave(d);
  grading::GradingOptionsSave(grading::GradingOptionsLoad());
  grading::SizeColorSet(0);
  grading::SizeDifferenceTable(grading::kDiffDetail2, 0, nullptr, nullptr);
  grading::GradingMarkLevelLoad();
  EXPECT_EQ(fs::file_size("$$grsryo.par"), 1008u);
  EXPECT_EQ(fs::file_size("$$souji.tmp"), 8u);
  EXPECT_EQ(fs::file_size("$$scolor.par"), 214u);
  EXPECT_EQ(fs::file_size("$$gsasun.par"), 4u);
  EXPECT_EQ(fs::file_size("$$cutdsp.par"), 2u);
  EXPECT_EQ(Shorts("$$souji.tmp"), (std::vector<int16_t>{0, 1, 1, 1}));
  EXPECT_EQ(Shorts("$$gsasun.par"), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(Shorts("$$cutdsp.par"), (std::vector<int16_t>{2}));
  // The table is 107 values, 214 bytes: indexes 0 to 99 are the colours of sizes 1 to 100, and
  // indexes 100 to 106 are values 101 to 107.
  const std::vector<int16_t> colours = Shorts("$$scolor.par");
  for (int s = 0; s < 100; ++s) ASSERT_EQ(colours[static_cast<size_t>(s)], 13) << "size " << s + 1;
  EXPECT_EQ(std::vector<int16_t>(colours.begin() + 100, colours.end()),
            (std::vector<int16_t>{14, 15, 0, 11, 12, 1, 1}));
}

TEST_F(GradingSettingsTest, StoredValuesOutsideTheirRangeAreRepaired) {
  // A valid colour everywhere, so only the entries changed below can be repaired.
  std::vector<int16_t> colours(107, 3);
  colours[4] = 0;     // size 5
  colours[100] = 16;  // value 101
  colours[102] = 40;  // value 103 is kept
  colours[105] = 9;   // first page
  ShortsWrite("$$scolor.par", colours);
  grading::SizeColorSet(0);
  // A bad size colour becomes 15, not the 13 a missing file gives, while a bad value 101 or 106
  // goes back to its default, 14 or 1.
  EXPECT_EQ(grading::SizeColours()[4], 15);
  EXPECT_EQ(grading::SizeColours()[3], 3);
  EXPECT_EQ(grading::SizeColours()[100], 14);
  EXPECT_EQ(grading::SizeColours()[102], 40);
  EXPECT_EQ(grading::SizeColours()[105], 1);
  EXPECT_EQ(Shorts("$$scolor.par")[4], 15) << "written back repaired";

  // Only the 7 is out of range; the final 0 differs from the default 1 but is valid and must
  // survive the load and save.
  ShortsWrite("$$souji.tmp", {0, 7, 1, 0});
  const grading::GradingOptions o = grading::GradingOptionsLoad();
  EXPECT_EQ(o.values[1], 1);
  grading::GradingOptionsSave(o);
  EXPECT_EQ(Shorts("$$souji.tmp"), (std::vector<int16_t>{0, 1, 1, 0}));

  // Both stored numbers are out of range. The second one is the detail, which falls back to 1.
  ShortsWrite("$$gsasun.par", {5, 4});
  EXPECT_EQ(grading::SizeDifferenceTable(grading::kDiffLoad, 0, nullptr, nullptr), 1);
  EXPECT_EQ(grading::GradingSettingsCurrent().detail, 1);
}

// The element drawing asks for a size's colour through the registered
// handler: only while value 107 is 2, only for graded sizes 1-100.
TEST_F(GradingSettingsTest, ElementsTakeTheirSizesColourOnlyWhenAsked) {
  std::vector<int16_t> colours(107, 3);
  colours[4] = 0;  // size 5: repaired to 15
  colours[6] = 9;  // size 7
  struct Case {
    int16_t drawn;  // value 107
    int16_t size;
    int16_t colour;
  };
  // Size 100 is the last that takes a colour from the table; 0 and 200 lie outside it and give 0.
  // In the last case value 107 is 5, which must not count as 2.
  const Case cases[] = {{1, 7, 0},   {2, 7, 9},   {2, 5, 15}, {2, 4, 3},
                        {2, 100, 3}, {2, 200, 0}, {2, 0, 0},  {5, 7, 0}};
  grading::HandlersRegister(true);
  for (const Case& c : cases) {
    colours[106] = c.drawn;
    ShortsWrite("$$scolor.par", colours);
    // The handler answers from the table in memory, so the file just written has to be loaded
    // before asking.
    grading::SizeColorSet(grading::kColoursLoad);
    EXPECT_EQ(display::GradingSizeColour(c.size), c.colour)
        << "value 107 " << c.drawn << ", size " << c.size;
  }
  grading::HandlersRegister(false);
  EXPECT_EQ(display::GradingSizeColour(7), 0) << "without grading, own colours";
}

TEST_F(GradingSettingsTest, MarkLevelZeroIsNotWritten) {
  grading::GradingMarkLevelSet(1);
  EXPECT_EQ(Shorts("$$cutdsp.par"), (std::vector<int16_t>{1}));
  // Level 0 changes memory only: the file still holds the 1 written before.
  grading::GradingMarkLevelSet(0);
  EXPECT_EQ(grading::GradingSettingsCurrent().level, 0);
  EXPECT_EQ(Shorts("$$cutdsp.par"), (std::vector<int16_t>{1}));
  grading::GradingMarkLevelSet(2);
  EXPECT_EQ(Shorts("$$cutdsp.par"), (std::vector<int16_t>{2}));
  grading::GradingMarkLevelLoad();
  EXPECT_EQ(grading::GradingSettingsCurrent().level, 2);
}

TEST_F(GradingSettingsTest, DifferencesToTheNeighbouringSizeAndBack) {
  files::SizeCodeTableCurrent().last = 3;
  grading::GradingSettingsCurrent().baseSize = 2;
  grading::SizeDifferenceTable(grading::kDiffShowDifferences, 0, nullptr, nullptr);
  struct Case {
    const char* label;
    std::vector<float> values, shown;
  };
  // With base size 2, the first case shows 1.0 - 1.5 = -0.5 and 2.25 - 1.5 = 0.75, and the base
  // keeps its own 1.5. In the second the base itself has no amount: it shows 9999 but counts as 0
  // for its neighbours, which therefore show 1.0 and 2.0.
  const Case cases[] = {
      {"below the base, the base, above it", {1.0f, 1.5f, 2.25f}, {-0.5f, 1.5f, 0.75f}},
      {"a size without an amount shows 9999", {1.0f, 0.0f, 2.0f}, {1.0f, 9999.0f, 2.0f}},
  };
  for (const Case& c : cases) {
    float values[2 * kRow] = {}, shown[2 * kRow] = {};
    std::copy(c.values.begin(), c.values.end(), values);
    ASSERT_EQ(grading::SizeDifferenceTable(grading::kDiffToDisplay, 1, values, shown), 0);
    EXPECT_EQ(std::vector<float>(shown, shown + 3), c.shown) << c.label;
    float back[2 * kRow] = {};
    ASSERT_EQ(grading::SizeDifferenceTable(grading::kDiffToValues, 1, back, shown), 0);
    EXPECT_EQ(std::vector<float>(back, back + 3), c.values) << c.label;
  }
  // The 5s make the result visible: a 0 afterwards must have been written by the conversion.
  float shown[2 * kRow] = {0, 9999.0f, 0}, back[2 * kRow] = {5, 5, 5};
  grading::SizeDifferenceTable(grading::kDiffToValues, 1, back, shown);
  EXPECT_EQ(back[1], 0.0f) << "a typed 9999 is no amount";
  // Size 250 is outside the table's sizes 1 to 3, so the conversion refuses with 1.
  grading::GradingSettingsCurrent().baseSize = 250;
  store::DrawAttrsCurrent().size = 250;
  EXPECT_EQ(grading::SizeDifferenceTable(grading::kDiffToDisplay, 1, back, shown), 1);
}

TEST_F(GradingSettingsTest, FillFromTheCurrentSizeToTheFirstMark) {
  struct Case {
    const char* label;
    int16_t side;
    bool differences;
    std::vector<float> expected;  // sizes 1 to 8
  };
  // From size 3 with step 0.5, upward gives 0, 0.5, 1.0 and 1.5 at size 6, whose mark ends the
  // fill and is itself filled. Sizes 7 and 8 beyond it are cleared, to 0 as values or 9999 as
  // differences. The side not filled keeps its 9s.
  const Case cases[] = {
      {"upward, values", grading::kFillUp, false, {9, 9, 0, 0.5f, 1.0f, 1.5f, 0, 0}},
      {"upward, differences", grading::kFillUp, true, {9, 9, 0, 0.5f, 0.5f, 0.5f, 9999, 9999}},
      {"downward, values", grading::kFillDown, false, {-1.0f, -0.5f, 0, 9, 9, 9, 9, 9}},
      {"both sides", grading::kFillBoth, false, {-1.0f, -0.5f, 0, 0.5f, 1.0f, 1.5f, 0, 0}},
  };
  for (const Case& c : cases) {
    float row[kRow];
    // 9 is a filler that no fill produces, so untouched slots can be told apart.
    std::fill(row, row + kRow, 9.0f);
    int16_t marks[kRow] = {};
    // Marks on sizes 1 and 6, one on either side of size 3.
    marks[0] = 1;
    marks[5] = 1;
    grading::ValueRowFill(row, marks, c.side, 3, 0.5f, c.differences, 1, 8);
    EXPECT_EQ(std::vector<float>(row, row + 8), c.expected) << c.label;
  }
}

TEST_F(GradingSettingsTest, FormulaRowsAreWorkedOutForDrawing) {
  grading::CheckSheetTable& t = grading::CheckSheet(grading::kGradingSheet);
  t.itemCount = 1;
  t.sizeCount = 3;
  t.sizeFlags[0] = t.sizeFlags[1] = t.sizeFlags[2] = 1;
  // Tags are eight characters padded with blanks and have no terminator.
  std::memcpy(t.tags[0], "W       ", 8);
  t.computeFlags[0] = 1;
  t.values[0][0] = 10;
  t.values[0][1] = 20;
  t.values[0][2] = 30;
  grading::HandlersRegister(true);
  // Formulas are worked out only at detail 2; at detail 1 the call returns 1, as checked at the
  // end.
  grading::SizeDifferenceTable(grading::kDiffDetail2, 0, nullptr, nullptr);
  grading::GradingPointRecord r;
  r.kind = grading::kGradingXLine;
  r.pointCount = 2;
  r.rowCount = 1;
  r.rowPoint[0] = 1;
  r.rowFlag[0] = 1;
  std::memcpy(r.rowText[0], "W/2", 3);
  r.rowTextLength[0] = 3;
  r.valuesPerRow = 3;
  EXPECT_EQ(grading::GradingFormulaValuesCompute(r), 0);
  // W is 10, 20 and 30 in the three sizes, so W/2 gives 5, 10 and 15; the fourth slot stays 0.
  EXPECT_EQ(std::vector<float>(r.values[0], r.values[0] + 4), (std::vector<float>{5, 10, 15, 0}));
  EXPECT_EQ(store::DrawAttrsCurrent().size, 2) << "the current size is put back";

  // The broken formula is also three characters long, so rowTextLength still fits.
  std::memcpy(r.rowText[0], "W/*", 3);
  // The formula language shows its error box.
  platform::ui::ScriptAppend("box OK\nbox OK\nbox OK\n");
  // A formula error still returns 0; it shows only in the detail, which drops to 1 in memory.
  EXPECT_EQ(grading::GradingFormulaValuesCompute(r), 0);
  platform::ui::ScriptReset();
  EXPECT_EQ(grading::GradingSettingsCurrent().detail, 1) << "a failing formula: detail 1 in memory";
  EXPECT_EQ(Shorts("$$gsasun.par"), (std::vector<int16_t>{1, 2})) << "the file keeps detail 2";
  EXPECT_EQ(grading::GradingFormulaValuesCompute(r), 1) << "detail 1: nothing worked out";
  grading::SizeDifferenceTable(grading::kDiffLoadAgain, 0, nullptr, nullptr);
  EXPECT_EQ(grading::GradingSettingsCurrent().detail, 2) << "read again from the file";
}

}  // namespace
