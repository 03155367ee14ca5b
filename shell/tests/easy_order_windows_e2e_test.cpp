// End-to-end run of the easy-order side windows from the window
// (easyorder/tests/e2e/easy_order_windows.txt): the layouts chosen from the
// menu give the drawing's view the room the windows leave, and the end keeps the
// windows' places in the settings file of the work folder.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "platform/tests/picture_compare.h"
#include "shell/tests/menu_ids.h"
#include "shell/tests/easy_order_snapshot.h"
#include "shell/tests/program_run.h"

namespace shell {
namespace easy_order_windows_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts = fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() /
                          "easyorder" / "tests" / "e2e";

class EasyOrderWindowsEndToEnd : public programrun::ProgramRunTest {
 protected:
  EasyOrderWindowsEndToEnd() : ProgramRunTest("easyorderwin") {}

  std::string Prepared(const std::string& name) {
    const std::string text =
        programrun::MenuIdsPut(folders_.home, programrun::ScriptTextRead(kScripts / name));
    fs::current_path(previous_);
    return text;
  }

  static std::vector<std::string> Boxes(const programrun::RunOutput& r) {
    return programrun::LogBoxes(r.log);
  }

  picturetest::Pixels Shot(const std::string& name) {
    return picturetest::Load(programrun::WorkFolderOf(folders_.home) + "/" + name);
  }

  // The first and last columns of the view's black on a row across it.
  static std::pair<int, int> ViewSpan(const picturetest::Pixels& p, int row) {
    int first = -1, last = -1;
    for (int x = 0; x < p.width; ++x) {
      if ((p.at[static_cast<size_t>(row) * p.width + x] & 0xFFFFFFu) != 0) continue;
      if (first < 0) first = x;
      last = x;
    }
    return {first, last};
  }
};

TEST_F(EasyOrderWindowsEndToEnd, LayoutsFromTheMenuGiveTheViewTheRoomLeft) {
  const programrun::RunOutput out =
      ScriptTextRun("easy_order_windows.txt", Prepared("easy_order_windows.txt"), {}, 120);
  ASSERT_EQ(out.exitCode, 0);
  EXPECT_EQ(Boxes(out), std::vector<std::string>{"Quit: The pattern has changed."});

  const picturetest::Pixels start = Shot("start.png");
  ASSERT_GT(start.width, 0);
  const picturetest::Pixels two = Shot("layout2.png");
  const picturetest::Pixels all = Shot("layout1.png");
  const picturetest::Pixels none = Shot("layout0.png");
  const picturetest::Pixels end = Shot("end.png");
  // The window is 800 pixels wide: with the right column the view ends at
  // 0.7 x 800 - 8 = 552; without side windows at 800 - 8.
  const int w = start.width;
  const int right = static_cast<int>(w * 0.7f) - 8;
  EXPECT_EQ(two.width, w);
  const int row = 300;
  EXPECT_LE(ViewSpan(two, row).first, 20);  // the left ruler stands inside
  EXPECT_NEAR(ViewSpan(two, row).second, right, 2);
  // With the button bar at the left the view starts right of it.
  EXPECT_GT(ViewSpan(all, row).first, 170);
  EXPECT_NEAR(ViewSpan(all, row).second, right, 2);
  EXPECT_GT(ViewSpan(none, row).second, w - 16);
  // The end gives the drawing the whole width again.
  EXPECT_GT(ViewSpan(end, row).second, w - 16);
  EXPECT_LE(ViewSpan(end, row).first, 20);  // the left ruler stands inside

  // The windows were destroyed at the end: their places and options kept.
  const std::string par = programrun::WorkFolderOf(folders_.home) + "/$$egscr.par";
  EXPECT_NE(platform::ProfileStringGet("EGSCRDEF", "RECT", "", par), "");
  EXPECT_NE(platform::ProfileStringGet("EGSCRCALC", "RECT", "", par), "");
  EXPECT_NE(platform::ProfileStringGet("EGSCRTBL", "RECT", "", par), "");
  EXPECT_EQ(platform::ProfileIntGet("EGSCRCALC", "DISPLAY", -1, par), 1);
  EXPECT_EQ(platform::ProfileIntGet("EGSCRTBL", "TITLE", -1, par), 1);
  EXPECT_EQ(platform::ProfileIntGet("EGSCRDEF", "FLAG", -1, par), 0);
}

// The side windows' controls reached by the script's "side" records: the
// editor's field given the focus takes the typed rule, read back from the
// snapshot of the work the mark display command keeps, and a click on the
// value table's closing row adds nothing to it.
TEST_F(EasyOrderWindowsEndToEnd, TypedRulesReachTheEditorThroughTheSideRecords) {
  const programrun::RunOutput out =
      ScriptTextRun("easy_order_side_input.txt", Prepared("easy_order_side_input.txt"), {}, 120);
  ASSERT_EQ(out.exitCode, 0) << out.log;
  const std::string snapshot = programrun::EasyOrderSnapshotRead(folders_.home);
  ASSERT_FALSE(snapshot.empty());
  EXPECT_NE(snapshot.find("p3=p1,5,6"), std::string::npos);
  EXPECT_EQ(snapshot.find("p3=p1,5,6-"), std::string::npos);
}

// A click on the value table's row of item W1 (loaded with the sheet from
// a data set) writes "W1" at the editor's caret, behind the typed text.
TEST_F(EasyOrderWindowsEndToEnd, AValueTableClickWritesTheItemsCode) {
  programrun::NamedSizeTableWrite(folders_.home);
  // One item of kind 0, Waist/W1, 2.5 at size position 43 (little-endian
  // shorts and floats, names of 12 and codes of 8 bytes).
  std::string bytes;
  const auto i16 = [&bytes](int v) {
    bytes.push_back(static_cast<char>(v & 0xff));
    bytes.push_back(static_cast<char>((v >> 8) & 0xff));
  };
  const auto f32 = [&bytes](float v) {
    char b[4];
    std::memcpy(b, &v, 4);
    bytes.append(b, 4);
  };
  i16(1);
  bytes += "Waist       ";
  i16(1);
  i16(100);
  i16(43);
  for (int p = 1; p <= 100; ++p) i16(0);
  i16(0);                                     // kind
  i16(1);                                     // mark
  bytes += "Waist       ";                    // name
  bytes += std::string("W1\0\0\0\0\0\0", 8);  // code
  f32(0.0f);                                  // base
  f32(0.0f);                                  // pitch
  for (int p = 1; p <= 100; ++p) f32(p == 43 ? 2.5f : 0.0f);
  i16(0);
  std::ofstream(
      programrun::DefaultDataFolderOf(programrun::DataHomeOf(folders_.home)) + "/waist.tan",
      std::ios::binary)
      << bytes;

  const programrun::RunOutput out =
      ScriptTextRun("easy_order_table_code.txt", Prepared("easy_order_table_code.txt"), {}, 120);
  ASSERT_EQ(out.exitCode, 0) << out.log;
  const std::string snapshot = programrun::EasyOrderSnapshotRead(folders_.home);
  ASSERT_FALSE(snapshot.empty());
  EXPECT_NE(snapshot.find("p3=p1,W1"), std::string::npos);
}

}  // namespace
}  // namespace easy_order_windows_e2e_cases
}  // namespace shell
