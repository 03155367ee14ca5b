// End-to-end rule template from the window
// (easyorder/tests/e2e/easy_order_templates.txt): a line marked and its two
// ends numbered, the command of function button 3 run with two picks and
// two typed numbers, and the rule line it wrote read back from the rule
// lines that the next command keeps in the work folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/tests/picture_compare.h"
#include "shell/tests/menu_ids.h"
#include "shell/tests/easy_order_snapshot.h"
#include "shell/tests/program_run.h"

namespace shell {
namespace easy_order_templates_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts = fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() /
                          "easyorder" / "tests" / "e2e";

class EasyOrderTemplatesEndToEnd : public programrun::ProgramRunTest {
 protected:
  EasyOrderTemplatesEndToEnd() : ProgramRunTest("easyordertpl") {}

  std::string Prepared(const std::string& name) {
    const std::string text =
        programrun::MenuIdsPut(folders_.home, programrun::ScriptTextRead(kScripts / name));
    fs::current_path(previous_);
    return text;
  }
};

TEST_F(EasyOrderTemplatesEndToEnd, FunctionButtonThreeWritesItsRuleFromPicksAndTypedNumbers) {
  const programrun::RunOutput out =
      ScriptTextRun("easy_order_templates.txt", Prepared("easy_order_templates.txt"), {}, 120);
  ASSERT_EQ(out.exitCode, 0) << out.log;
  EXPECT_EQ(programrun::LogBoxes(out.log),
            std::vector<std::string>{"Quit: The pattern has changed."})
      << out.log;
  // The snapshot of the work holds the rule lines as the editor had them.
  const std::string snapshot = programrun::EasyOrderSnapshotRead(folders_.home);
  ASSERT_FALSE(snapshot.empty());
  EXPECT_NE(snapshot.find("p1=p2,1,2"), std::string::npos);
  // One line only: the second line was abandoned at its first pick.
  EXPECT_EQ(snapshot.find("p1=p2,1,2p"), std::string::npos);
}

// Function button 3 pressed on the button bar itself starts rule template
// 3; pressed again while the template waits for its picks it is ignored,
// and once the template has ended it starts it anew.
TEST_F(EasyOrderTemplatesEndToEnd, TheBarsButtonThreeRunsItsTemplateAndASecondPressIsIgnored) {
  const programrun::RunOutput out = ScriptTextRun("easy_order_bar_template.txt",
                                                  Prepared("easy_order_bar_template.txt"), {}, 120);
  ASSERT_EQ(out.exitCode, 0) << out.log;
  EXPECT_EQ(programrun::LogBoxes(out.log),
            std::vector<std::string>{"Quit: The pattern has changed."})
      << out.log;
  const std::string snapshot = programrun::EasyOrderSnapshotRead(folders_.home);
  ASSERT_FALSE(snapshot.empty());
  const size_t first = snapshot.find("p1=p2,1,2");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(snapshot.find("p1=p2,1,2", first + 1), std::string::npos);
  EXPECT_NE(snapshot.find("p2=p1,3,4"), std::string::npos);
}

// The measurement list opens the easy-order check sheet over the drawing;
// Esc leaves it as Cancel and the drawing is shown again.
TEST_F(EasyOrderTemplatesEndToEnd, TheMeasurementListOpensTheSheetAndEscCancelsIt) {
  const programrun::RunOutput out =
      ScriptTextRun("easy_order_sheet.txt", Prepared("easy_order_sheet.txt"), {}, 120);
  ASSERT_EQ(out.exitCode, 0) << out.log;
  EXPECT_EQ(programrun::LogBoxes(out.log), std::vector<std::string>{"Quit: End the program?"})
      << out.log;
  const std::string work = programrun::WorkFolderOf(folders_.home) + "/";
  const picturetest::Pixels start = picturetest::Load(work + "start.png");
  const picturetest::Pixels sheet = picturetest::Load(work + "sheet.png");
  const picturetest::Pixels closed = picturetest::Load(work + "closed.png");
  ASSERT_GT(start.width, 0);
  ASSERT_EQ(sheet.at.size(), start.at.size());
  ASSERT_EQ(closed.at.size(), start.at.size());
  int shown = 0, left = 0;
  for (size_t i = 0; i < start.at.size(); ++i) {
    shown += sheet.at[i] != start.at[i];
    left += closed.at[i] != sheet.at[i];
  }
  EXPECT_GT(shown, 10000);  // the sheet stands over the drawing
  EXPECT_GT(left, 10000);   // and is gone again
}

}  // namespace
}  // namespace easy_order_templates_e2e_cases
}  // namespace shell
