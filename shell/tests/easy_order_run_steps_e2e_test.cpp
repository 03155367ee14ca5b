// End-to-end rule runs of easy-order grading that fail, stop and run in
// steps, from the window (easyorder/tests/e2e/easy_order_run_steps.txt and
// easy_order_run_check.txt): the point check stopping a run; a full
// run of one size whose third line fails, then the first two lines of
// another size run at once and the third run as a step from the menu. The
// run's log holds the boxes; the copies are read back through the store,
// and the picture taken while stepping shows the moved points.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/tests/picture_compare.h"
#include "shell/tests/menu_ids.h"
#include "shell/tests/program_run.h"
#include "store/element_ops.h"
#include "store/element_records.h"

namespace shell {
namespace easy_order_run_steps_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts = fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() /
                          "easyorder" / "tests" / "e2e";

class EasyOrderRunStepsEndToEnd : public programrun::ProgramRunTest {
 protected:
  EasyOrderRunStepsEndToEnd() : ProgramRunTest("easyordersteps") {}

  void SetUp() override {
    ProgramRunTest::SetUp();
    if (IsSkipped()) return;
    programrun::NamedSizeTableWrite(folders_.home);
  }
};

TEST_F(EasyOrderRunStepsEndToEnd, AFailingLineIsToldAndFirstLinesThenAStepFinishTheSize) {
  const std::string script = programrun::MenuIdsPut(
      folders_.home, programrun::ScriptTextRead(kScripts / "easy_order_run_steps.txt"));
  fs::current_path(previous_);
  const programrun::RunOutput out = ScriptTextRun("easy_order_run_steps.txt", script, {}, 120);
  ASSERT_EQ(out.exitCode, 0) << out.log;
  // The failing third line is told after the full run and after the step
  // that ran it; nothing else asks.
  EXPECT_EQ(programrun::LogBoxes(out.log),
            (std::vector<std::string>{"Rule run:  Error Step = 3 ", "Rule run:  Error Step = 3 ",
                                      "Quit: The pattern has changed."}))
      << out.log;

  // As reviewed: while stepping, the two moved points show their moves
  // ("0/1" at point 1, "1/0" at point 2) beside their marks.
  const picturetest::Pixels stepping =
      picturetest::Load(programrun::WorkFolderOf(folders_.home) + "/stepping.png");
  ASSERT_GT(stepping.width, 0);
  picturetest::ExpectLikeReferenceAt(
      picturetest::Crop(stepping, platform::ui::Rect{20, 100, 540, 690}),
      kScripts.parent_path() / "pictures" / "run_steps_moved.png", 40);

  // Through the store: the line as drawn in the base size, and one copy in
  // each run size with its start moved by (0, 1) and its end by (1, 0), the
  // failing line leaving both as the first two lines made them.
  ASSERT_TRUE(programrun::WorkFileLeftOpen(folders_.home));
  std::vector<int16_t> sizes;
  std::vector<std::vector<float>> lines;
  programrun::LiveElementsVisit([&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
    sizes.push_back(sc.attrs[store::kAttrSize]);
    lines.push_back(kind == store::kKindLine
                        ? std::vector<float>{sc.rec[0], sc.rec[1], sc.rec[2], sc.rec[3]}
                        : std::vector<float>{});
  });
  programrun::WorkFileLeftClose(folders_.home);
  ASSERT_EQ(sizes, (std::vector<int16_t>{43, 1, 2}));
  const std::vector<float>& base = lines[0];
  ASSERT_EQ(base.size(), 4u);
  for (size_t k = 1; k < lines.size(); ++k) {
    ASSERT_EQ(lines[k].size(), 4u) << "size " << sizes[k];
    EXPECT_NEAR(lines[k][0], base[0], 1e-4) << "size " << sizes[k];
    EXPECT_NEAR(lines[k][1], base[1] + 1, 1e-4) << "size " << sizes[k];
    EXPECT_NEAR(lines[k][2], base[2] + 1, 1e-4) << "size " << sizes[k];
    EXPECT_NEAR(lines[k][3], base[3], 1e-4) << "size " << sizes[k];
  }
}

// The point check stops a full run over a number without a main point:
// its box names the number and no size gets a copy.
TEST_F(EasyOrderRunStepsEndToEnd, ThePointCheckStopsAFullRun) {
  const std::string script = programrun::MenuIdsPut(
      folders_.home, programrun::ScriptTextRead(kScripts / "easy_order_run_check.txt"));
  fs::current_path(previous_);
  const programrun::RunOutput out = ScriptTextRun("easy_order_run_check.txt", script, {}, 120);
  ASSERT_EQ(out.exitCode, 0) << out.log;
  EXPECT_EQ(programrun::LogBoxes(out.log),
            (std::vector<std::string>{"Point check: This number has no main point:",
                                      "Quit: The pattern has changed."}))
      << out.log;
  EXPECT_NE(out.log.find(" Error Point no = 7 "), std::string::npos) << out.log;
  ASSERT_TRUE(programrun::WorkFileLeftOpen(folders_.home));
  std::vector<int16_t> sizes;
  programrun::LiveElementsVisit([&](int16_t, int16_t, store::ElementScratchBuffers& sc) {
    sizes.push_back(sc.attrs[store::kAttrSize]);
  });
  programrun::WorkFileLeftClose(folders_.home);
  EXPECT_EQ(sizes, std::vector<int16_t>{43});
}

}  // namespace
}  // namespace easy_order_run_steps_e2e_cases
}  // namespace shell
