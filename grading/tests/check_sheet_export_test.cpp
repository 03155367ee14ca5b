// The check sheet sent to the spreadsheet program: which rows and sizes go
// into the script "ZOR2EXCL.PRM", and the workbook the converter program
// makes of it read back by openpyxl and LibreOffice's CSV
// (tests/oracle/workbook_reader.py), not by the program's own code.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "files/sheet_script.h"
#include "files/size_settings.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/checksheet/check_sheet_export.h"
#include "grading/checksheet/check_sheet_items.h"
#include "grading/checksheet/check_sheet_rows.h"
#include "grading/tests/check_item_test_support.h"
#include "platform/ui/script.h"
#include "store/environment/drawing_attributes.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"

namespace {

namespace fs = std::filesystem;
using grading::CheckSheet;
using grading::CheckSheetTable;

using itemtest::CommandLines;

class ExportTest : public storetest::WorkStoreTest {
 protected:
  void SetUp() override {
    WorkStoreTest::SetUp();
    grading::CheckSheetClear(grading::kGradingSheet);
    files::ScriptReset();
    files::SizeCodeTable& z = files::SizeCodeTableCurrent();
    z.first = 1;
    z.last = 5;
    const char* names[5] = {"S", "M", "L", "XL", "XXL"};
    for (int s = 0; s < 5; ++s) {
      std::memset(z.names[s], ' ', 6);
      std::memcpy(z.names[s], names[s], std::strlen(names[s]));
    }
    store::DrawAttrsCurrent().size = 2;
    input_.Install();
  }
  void TearDown() override {
    input_.Uninstall();
    files::ScriptReset();
    grading::CheckSheetClear(grading::kGradingSheet);
    // The size names are the test's own: later tests expect none.
    files::SizeCodeTableCurrent() = files::SizeCodeTable{};
    WorkStoreTest::TearDown();
  }
  static void Row(int16_t kind, const char* tag, const std::vector<float>& values) {
    char name[12], eight[8];
    uint8_t rec[grading::kCheckItemBytes] = {};
    int16_t flag = 0, row = 0, compute = 1;
    grading::CheckSheetItemTemplate(grading::kTemplateNew, &kind, &flag, name, eight, rec);
    std::memcpy(name, tag, std::strlen(tag));
    std::memcpy(eight, tag, std::min<size_t>(std::strlen(tag), 8));
    ASSERT_EQ(
        grading::CheckSheetRowIo(grading::kRowInsert, &kind, &compute, name, eight, rec, &row), 0);
    std::copy(values.begin(), values.end(), CheckSheet(grading::kGradingSheet).values[row - 1]);
  }
  // The size heads of the script (row 2 from column D on), in order.
  std::vector<std::string> Heads() {
    std::vector<std::string> heads;
    for (const std::string& line : ScriptLines()) {
      const size_t eq = line.find('=');
      if (eq == std::string::npos || line.find(':') < eq) continue;
      const std::string ref = line.substr(0, eq);
      if (ref.size() >= 2 && ref[0] >= 'D' && ref.substr(1) == "2") {
        std::string head = line.substr(eq + 1);
        while (!head.empty() && head.back() == ' ') head.pop_back();
        heads.push_back(head);
      }
    }
    return heads;
  }
  std::vector<std::string> ScriptLines() {
    std::ifstream in(folder_ + "/ZOR2EXCL.PRM", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }
  storetest::InputDouble input_;
};

TEST_F(ExportTest, TheSizesThatGoOutAreTheCurrentOneAndThoseWithValues) {
  struct Case {
    const char* what;
    int16_t selector;
    std::vector<float> input, form;
    std::vector<std::string> heads;
  } cases[] = {
      {"an all-zero sheet: the current size", 0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {"M"}},
      {"0.00005 does not count, 0.0002 does",
       0,
       {0.00005f, 0, 0.0002f, 0, -0.0002f},
       {},
       {"M", "L", "XXL"}},
      {"values of another kind do not count", 0, {0, 0, 0, 0, 0}, {7, 0, 0, 8, 0}, {"M"}},
      {"the form rows' own sizes", 3, {9, 0, 0, 0, 0}, {7, 0, 0, 8, 0}, {"S", "M", "XL"}},
      {"every listed row",
       grading::kExportListed,
       {9, 0, 0, 0, 0},
       {0, 0, 0, 8, 0},
       {"S", "M", "XL"}},
  };
  for (const Case& c : cases) {
    grading::CheckSheetClear(grading::kGradingSheet);
    Row(grading::kItemInput, "IN", c.input);
    Row(grading::kItemForm, "FO", c.form);
    fs::remove(folder_ + "/ZOR2EXCL.PRM");
    // No converter lies beside the test: its start fails, the script stays.
    platform::ui::ScriptAppend("box OK\n");
    EXPECT_EQ(grading::CheckSheetExport(c.selector, 2), 1) << c.what;
    std::vector<std::string> said;
    for (const auto& entry : platform::ui::ScriptLogTake())
      if (entry.kind == "box") said.push_back(entry.text);
    EXPECT_EQ(said, std::vector<std::string>{"The spreadsheet converter is missing."}) << c.what;
    EXPECT_EQ(Heads(), c.heads) << c.what;
  }
  // A selector beyond 5 writes nothing.
  fs::remove(folder_ + "/ZOR2EXCL.PRM");
  EXPECT_EQ(grading::CheckSheetExport(6, 2), 1);
  EXPECT_FALSE(fs::exists(folder_ + "/ZOR2EXCL.PRM"));
}

// The workbook: numbers, names and tags in columns 1 to 3, size names in
// row 2, values with three decimals, row 2 bold, centred and filled, and
// the borders; rows numbered up to the listed count.
TEST_F(ExportTest, TheConverterMakesTheWorkbookOfTheSheet) {
  Row(grading::kItemInput, "Waist", {70.5f, 72.25f, 0.00005f, 0, 0});
  Row(grading::kItemInput, "Hip", {0, 90, 0, 0, 0});
  Row(grading::kItemForm, "Sum", {0, 0, 5, 0, 0});
  platform::ui::ScriptAppend("box OK\n");
  ASSERT_EQ(grading::CheckSheetExport(0, 3), 1);
  platform::ui::ScriptLogTake();
  const std::string work = folder_ + "/convert";
  fs::create_directories(work);
  fs::copy_file(folder_ + "/ZOR2EXCL.PRM", work + "/VBAPARAM.TMP");
  const std::string command =
      "cd '" + work + "' && QT_QPA_PLATFORM=offscreen QUELMAR_SCRIPT=/dev/null timeout 120 " +
      QUELMAR_BIN_DIR + "/celmacro >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  ASSERT_TRUE(fs::exists(work + "/ZORDAL3.xlsx"));
  std::map<std::string, std::string> facts;
  for (const std::string& line :
       CommandLines(std::string("/usr/bin/python3 ") + GRADING_ORACLE_DIR +
                    "/workbook_reader.py '" + work + "/ZORDAL3.xlsx' '" + work + "/scratch'")) {
    const size_t a = line.find(' '), b = line.find(' ', a + 1);
    if (a == std::string::npos || b == std::string::npos) continue;
    facts[line.substr(0, b)] = line.substr(b + 1);
  }
  const std::map<std::string, std::string> cells = {
      {"A3", "1"},     {"A4", "2"},     {"A5", "3"},     {"B2", "Name"}, {"C2", "Tag"},
      {"B3", "Waist"}, {"C3", "Waist"}, {"B4", "Hip"},   {"C4", "Hip"},  {"D2", "S"},
      {"E2", "M"},     {"D3", "70.5"},  {"E3", "72.25"}, {"D4", "0"},    {"E4", "90"}};
  for (const auto& [ref, value] : cells) {
    EXPECT_EQ(facts["cell " + ref], value) << ref;
    EXPECT_EQ(facts["csv " + ref], ref[0] >= 'D' && ref[1] != '2' ? (value == "70.5"    ? "70.500"
                                                                     : value == "72.25" ? "72.250"
                                                                     : value == "0"     ? "0.000"
                                                                                        : "90.000")
                                                                  : value)
        << ref;
  }
  EXPECT_EQ(facts.count("cell F2"), 0u) << "size 3 holds only 0.00005";
  EXPECT_EQ(facts.count("cell B5"), 0u) << "the form row is not exported";
  for (const char* ref : {"B2", "C2", "D2", "E2"}) {
    EXPECT_EQ(facts[std::string("bold ") + ref], "1") << ref;
    EXPECT_EQ(facts[std::string("halign ") + ref], "center") << ref;
  }
  EXPECT_EQ(facts["bold A2"], "0");
  for (const char* ref : {"A2", "E2"}) EXPECT_NE(facts[std::string("fill ") + ref], "none") << ref;
  EXPECT_EQ(facts["format D3"], "0.000_ ");
  // Head row: continuous lines above and below; body rows dotted below, the
  // last row continuous; continuous on the left of every cell and on the
  // right of the last column.
  EXPECT_EQ(facts["border A2"], "thin thin thin None");
  EXPECT_EQ(facts["border B3"], "None dotted thin None");
  EXPECT_EQ(facts["border E4"], "None dotted thin thin");
  EXPECT_EQ(facts["border E5"], "None thin thin thin");
}

}  // namespace

namespace {

// The value screen's export: a converter that is missing is told by the
// converter start itself, a script that cannot be written gets its own box.
TEST_F(ExportTest, AFailedExportIsToldToTheUser) {
  std::vector<std::string> boxes;
  input_.messageBox = [&](const char* text, const char*, unsigned) {
    boxes.emplace_back(text);
    return 1;
  };
  input_.Install();
  Row(grading::kItemInput, "IN", {1, 2, 3, 0, 0});
  platform::ui::ScriptAppend("box OK\n");
  grading::CheckSheetExportRun(0, 1);
  int converterBoxes = 0;
  for (const auto& entry : platform::ui::ScriptLogTake())
    converterBoxes += entry.kind == "box" && entry.title == "CELVERT.EXE" ? 1 : 0;
  EXPECT_EQ(converterBoxes, 1) << "the converter's own box";
  EXPECT_TRUE(boxes.empty());
  // A folder with a file in the script's place: the script cannot be made.
  fs::remove(folder_ + "/ZOR2EXCL.PRM");
  fs::create_directory(folder_ + "/ZOR2EXCL.PRM");
  std::ofstream(folder_ + "/ZOR2EXCL.PRM/kept") << "x";
  platform::ui::ScriptAppend("box OK\nbox OK\n");
  grading::CheckSheetExportRun(0, 1);
  platform::ui::ScriptLogTake();
  EXPECT_EQ(boxes, std::vector<std::string>{"The sheet could not be exported."});
}

}  // namespace
