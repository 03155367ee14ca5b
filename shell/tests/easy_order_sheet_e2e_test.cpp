// End-to-end measurement sheet of easy-order grading from the window
// (easyorder/tests/e2e/easy_order_sheet_values.txt), on the named sizes S1
// to S100 with S43 current: a data set with four flagged sizes loaded, two
// items taken from the item notebook (a third, whose code the rules would
// read as a point, refused), one typed in five sizes and the
// other filled from its base value and pitch, the workbook exported and
// the sheet saved as a data set. The data set is decoded and the workbook
// read (openpyxl) by easyorder/tests/oracle/sheet_files.py, not by the
// program's own code; the picture of the sheet is compared with its
// reviewed reference.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/tests/picture_compare.h"
#include "shell/tests/menu_ids.h"
#include "shell/tests/program_run.h"

namespace shell {
namespace easy_order_sheet_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kEasyOrderTests =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "easyorder" / "tests";

// The lines a command printed and its exit status.
struct Printed {
  std::string text;
  int status = -1;
};
Printed CommandRun(const std::string& command) {
  Printed out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out.text += buffer;
  const int status = ::pclose(pipe);
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

class EasyOrderSheetEndToEnd : public programrun::ProgramRunTest {
 protected:
  EasyOrderSheetEndToEnd() : ProgramRunTest("easyordersheet") {}

  void SetUp() override {
    ProgramRunTest::SetUp();
    if (IsSkipped()) return;
    programrun::NamedSizeTableWrite(folders_.home);
    // A data set of no items whose size flags mark the positions 41, 42,
    // 44 and 45: marker, title, item count, values per item and current
    // size, the flags, the closing short (little-endian shorts).
    std::string bytes;
    const auto i16 = [&bytes](int v) {
      bytes.push_back(static_cast<char>(v & 0xff));
      bytes.push_back(static_cast<char>((v >> 8) & 0xff));
    };
    i16(1);
    bytes += "Flags       ";
    i16(0);
    i16(100);
    i16(43);
    for (int p = 1; p <= 100; ++p) i16(p == 41 || p == 42 || p == 44 || p == 45 ? 1 : 0);
    i16(0);
    std::ofstream(Data() + "/flags.tan", std::ios::binary) << bytes;
  }

  std::string Data() const {
    return programrun::DefaultDataFolderOf(programrun::DataHomeOf(folders_.home));
  }
  static Printed Oracle(const std::string& mode, const std::string& file) {
    return CommandRun("/usr/bin/python3 '" +
                      (kEasyOrderTests / "oracle" / "sheet_files.py").string() + "' " + mode +
                      " '" + file + "'");
  }
};

TEST_F(EasyOrderSheetEndToEnd, ItemsTypedAndFilledByPitchAreSavedAndExported) {
  const std::string script =
      programrun::ScriptTextRead(kEasyOrderTests / "e2e" / "easy_order_sheet_values.txt");
  fs::current_path(previous_);
  const programrun::RunOutput out = ScriptTextRun("easy_order_sheet_values.txt", script, {}, 180);
  ASSERT_EQ(out.exitCode, 0) << out.log;
  // The code P1 is refused and the notebook stays open; nothing else asks.
  EXPECT_EQ(programrun::LogBoxes(out.log),
            (std::vector<std::string>{"Item code: A code starts with a letter, not P and 1.",
                                      "Quit: End the program?"}))
      << out.log;
  const std::string work = programrun::WorkFolderOf(folders_.home);

  // As reviewed: Waist and Hip with their codes, the columns S41 to S45,
  // Waist as typed (66 to 74), Hip filled from 90 at S43 by its pitch 4
  // over the flagged sizes (82, 86, 90, 94, 98); the buttons End, Cancel,
  // Sort, Delete and New item.
  const picturetest::Pixels sheet = picturetest::Load(work + "/sheet.png");
  ASSERT_GT(sheet.width, 0);
  picturetest::ExpectLikeReferenceAt(picturetest::Crop(sheet, platform::ui::Rect{0, 220, 800, 770}),
                                     kEasyOrderTests / "pictures" / "sheet_values.png", 40);

  // The saved data set: its title, the loaded flags (the pitches set
  // none), both items of kind 0 with their base values and pitches, and
  // their values by size position.
  const Printed set = Oracle("tan", Data() + "/jacket.tan");
  EXPECT_EQ(set.status, 0);
  EXPECT_EQ(set.text,
            "marker 1\nname Jacket\ncounts 2 100 43\nflags 41 42 44 45\n"
            "item 1 0 1 Waist W 70 0\n"
            "value 1 41 66\nvalue 1 42 68\nvalue 1 43 70\nvalue 1 44 72\nvalue 1 45 74\n"
            "item 2 0 1 Hip H 90 4\n"
            "value 2 41 82\nvalue 2 42 86\nvalue 2 43 90\nvalue 2 44 94\nvalue 2 45 98\n"
            "end 0\n");

  // The workbook: headings in row 2 (the size names centred in six
  // characters), an item a row from row 3 with its number, name and code,
  // one column for each size that holds a value.
  ASSERT_TRUE(programrun::WorkbookAwait(work + "/ZORDAL3.xlsx"))
      << "the converter made no workbook";
  const Printed book = Oracle("book", work + "/ZORDAL3.xlsx");
  if (book.status == 77) GTEST_SKIP() << "python3-openpyxl is not installed";
  EXPECT_EQ(book.status, 0);
  EXPECT_EQ(book.text,
            "cell B2 Name\ncell C2 Tag\ncell D2  S41\ncell E2  S42\ncell F2  S43\n"
            "cell G2  S44\ncell H2  S45\n"
            "cell A3 1\ncell B3 Waist\ncell C3 W\ncell D3 66\ncell E3 68\ncell F3 70\n"
            "cell G3 72\ncell H3 74\n"
            "cell A4 2\ncell B4 Hip\ncell C4 H\ncell D4 82\ncell E4 86\ncell F4 90\n"
            "cell G4 94\ncell H4 98\n");
}

}  // namespace
}  // namespace easy_order_sheet_e2e_cases
}  // namespace shell
