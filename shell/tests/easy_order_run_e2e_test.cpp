// End-to-end rule run of easy-order grading from the window
// (easyorder/tests/e2e/easy_order_run.txt): a line marked and its two ends
// numbered as main points, a rule typed into the rule editor, the run
// screen opened from the menu with three sizes chosen and run all at once,
// then the end screen's undo, a step run of one size and the end. The run's log holds the boxes;
// the pictures show the run screen, the copies and the pattern after the
// undo.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/tests/picture_compare.h"
#include "shell/tests/menu_ids.h"
#include "shell/tests/program_run.h"

namespace shell {
namespace easy_order_run_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts = fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() /
                          "easyorder" / "tests" / "e2e";

class EasyOrderRunEndToEnd : public programrun::ProgramRunTest {
 protected:
  EasyOrderRunEndToEnd() : ProgramRunTest("easyorderrun") {}

  void SetUp() override {
    ProgramRunTest::SetUp();
    if (IsSkipped()) return;
    programrun::NamedSizeTableWrite(folders_.home);
  }

  std::string Prepared(const std::string& name) {
    const std::string text =
        programrun::MenuIdsPut(folders_.home, programrun::ScriptTextRead(kScripts / name));
    fs::current_path(previous_);
    return text;
  }

  picturetest::Pixels Shot(const std::string& name) {
    return picturetest::Load(programrun::WorkFolderOf(folders_.home) + "/" + name);
  }
  static int Differing(const picturetest::Pixels& a, const picturetest::Pixels& b) {
    int n = 0;
    for (size_t i = 0; i < a.at.size() && i < b.at.size(); ++i) n += a.at[i] != b.at[i];
    return n;
  }
};

TEST_F(EasyOrderRunEndToEnd, AFullRunOverThreeSizesThenTheUndoAndTheEnd) {
  const programrun::RunOutput out =
      ScriptTextRun("easy_order_run.txt", Prepared("easy_order_run.txt"), {}, 120);
  ASSERT_EQ(out.exitCode, 0) << out.log;
  EXPECT_EQ(programrun::LogBoxes(out.log),
            (std::vector<std::string>{"INFO: The rules have run for the chosen sizes.",
                                      "INFO: The rules have run for the chosen sizes.",
                                      "Quit: The pattern has changed."}))
      << out.log;
  const picturetest::Pixels rules = Shot("rules.png");
  const picturetest::Pixels run = Shot("run.png");
  const picturetest::Pixels undone = Shot("undone.png");
  ASSERT_GT(rules.width, 0);
  ASSERT_EQ(run.at.size(), rules.at.size());
  // The run screen stands over the drawing; the copies change the picture
  // and the undo takes them away again.
  EXPECT_GT(Differing(Shot("runscreen.png"), rules), 1000);
  EXPECT_GT(Differing(run, rules), 0);
  EXPECT_GT(Differing(Shot("endscreen.png"), run), 1000);
  ASSERT_EQ(undone.at.size(), rules.at.size());
  // The step run's copy in size 2 changes the picture of the undone run.
  EXPECT_GT(Differing(Shot("stepped.png"), undone), 0);
}

}  // namespace
}  // namespace easy_order_run_e2e_cases
}  // namespace shell
