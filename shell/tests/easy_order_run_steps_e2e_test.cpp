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
#include "shell/tests/easy_order_snapshot.h"
#include "shell/tests/menu_ids.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"

namespace shell {
namespace easy_order_run_steps_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts = fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() /
                          "easyorder" / "tests" / "e2e";

// The run screen's panel at the top left of the window.
constexpr platform::ui::Rect kRunScreenBox{0, 0, 502, 470};

bool Black(const picturetest::Pixels& p, int x, int y) {
  return (p.at[static_cast<size_t>(y) * p.width + x] & 0xFFFFFFu) == 0;
}

// True when a row within 4 pixels of (x, y) is drawn all along the 45
// pixels that end 15 pixels left of x: a horizontal line ending there.
bool LineEndsAt(const picturetest::Pixels& p, int x, int y) {
  for (int row = y - 4; row <= y + 4; ++row) {
    bool drawn = true;
    for (int k = x - 60; k <= x - 15 && drawn; ++k) drawn = !Black(p, k, row);
    if (drawn) return true;
  }
  return false;
}

// The view's centre, found from its black ground in `before`; after POINT
// the horizontal line ends there (its right end, main point 2), which it
// did not before.
void ViewCentreExpectAtLineEnd(const picturetest::Pixels& before,
                               const picturetest::Pixels& pointed) {
  int left = -1, right = -1, top = -1, bottom = -1;
  for (int x = 0; x < before.width; ++x) {
    if (!Black(before, x, 300)) continue;
    if (left < 0) left = x;
    right = x;
  }
  ASSERT_GT(right - left, 200);
  const int cx = (left + right) / 2;
  for (int y = 0; y < before.height; ++y) {
    if (!Black(before, cx, y)) continue;
    if (top < 0) top = y;
    bottom = y;
  }
  ASSERT_GT(bottom - top, 200);
  const int cy = (top + bottom) / 2;
  EXPECT_FALSE(LineEndsAt(before, cx, cy));
  EXPECT_TRUE(LineEndsAt(pointed, cx, cy)) << "view centre " << cx << "," << cy;
}

class EasyOrderRunStepsEndToEnd : public programrun::ProgramRunTest {
 protected:
  EasyOrderRunStepsEndToEnd() : ProgramRunTest("easyordersteps") {}

  programrun::RunOutput Run(const std::string& name) {
    const std::string script =
        programrun::MenuIdsPut(folders_.home, programrun::ScriptTextRead(kScripts / name));
    fs::current_path(previous_);
    return ScriptTextRun(name, script, {}, 120);
  }

  // The size of every element of the work left open and, for a line, its
  // ends (x1, y1, x2, y2).
  bool ElementsRead(std::vector<int16_t>& sizes, std::vector<std::vector<float>>& lines) {
    if (!programrun::WorkFileLeftOpen(folders_.home)) return false;
    programrun::LiveElementsVisit([&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
      sizes.push_back(sc.attrs[store::kAttrSize]);
      lines.push_back(kind == store::kKindLine
                          ? std::vector<float>{sc.rec[0], sc.rec[1], sc.rec[2], sc.rec[3]}
                          : std::vector<float>{});
    });
    programrun::WorkFileLeftClose(folders_.home);
    return true;
  }

  picturetest::Pixels Shot(const std::string& name) {
    return picturetest::Load(programrun::WorkFolderOf(folders_.home) + "/" + name);
  }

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
  std::vector<int16_t> sizes;
  std::vector<std::vector<float>> lines;
  ASSERT_TRUE(ElementsRead(sizes, lines));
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

// SEARCH and POINT pressed in the rule editor: SEARCH with point 1 picked
// puts the caret on the line that begins with "p1" (a typed ";" lands
// there and nowhere else), and POINT on "p2 = 1, 0" centres the view on
// main point 2, the line's right end.
TEST_F(EasyOrderRunStepsEndToEnd, SearchFindsThePointsLineAndPointCentresTheView) {
  const programrun::RunOutput out = Run("easy_order_search_point.txt");
  ASSERT_EQ(out.exitCode, 0) << out.log;
  EXPECT_EQ(programrun::LogBoxes(out.log),
            std::vector<std::string>{"Quit: The pattern has changed."})
      << out.log;
  const std::string snapshot = programrun::EasyOrderSnapshotRead(folders_.home);
  EXPECT_NE(snapshot.find(";p1 = 0, 1"), std::string::npos);
  EXPECT_EQ(snapshot.find(";p2"), std::string::npos);
  EXPECT_NE(snapshot.find("p2 = 1, 0"), std::string::npos);

  const picturetest::Pixels before = Shot("searched.png");
  const picturetest::Pixels pointed = Shot("pointed.png");
  ASSERT_GT(before.width, 0);
  ASSERT_GT(pointed.width, 0);
  ViewCentreExpectAtLineEnd(before, pointed);
}

// Step mode from the run screen: the caret starts on line 1 and each step
// moves it on a line, so after two steps a typed ";" makes the failing
// third line a comment and the rest of the run ends without an error. The copy in
// size 1 has both moves of the first two lines.
TEST_F(EasyOrderRunStepsEndToEnd, EachStepMovesTheCaretToTheNextLine) {
  const programrun::RunOutput out = Run("easy_order_step_caret.txt");
  ASSERT_EQ(out.exitCode, 0) << out.log;
  EXPECT_EQ(programrun::LogBoxes(out.log),
            (std::vector<std::string>{"INFO: The rules have run for the chosen sizes.",
                                      "Quit: The pattern has changed."}))
      << out.log;
  const std::string snapshot = programrun::EasyOrderSnapshotRead(folders_.home);
  EXPECT_NE(snapshot.find(";p2 = nosuch(1)"), std::string::npos);
  EXPECT_EQ(snapshot.find(";p2 = 1, 0"), std::string::npos);
  EXPECT_EQ(snapshot.find(";p1"), std::string::npos);

  // As reviewed: the run screen with size 1 chosen, the rule set and the
  // five run buttons.
  const picturetest::Pixels screen = Shot("runscreen.png");
  ASSERT_GT(screen.width, 0);
  picturetest::ExpectLikeReferenceAt(picturetest::Crop(screen, kRunScreenBox),
                                     kScripts.parent_path() / "pictures" / "run_screen.png", 40);

  std::vector<int16_t> sizes;
  std::vector<std::vector<float>> lines;
  ASSERT_TRUE(ElementsRead(sizes, lines));
  ASSERT_EQ(sizes, (std::vector<int16_t>{43, 1}));
  ASSERT_EQ(lines[0].size(), 4u);
  ASSERT_EQ(lines[1].size(), 4u);
  EXPECT_NEAR(lines[1][0], lines[0][0], 1e-4);
  EXPECT_NEAR(lines[1][1], lines[0][1] + 1, 1e-4);
  EXPECT_NEAR(lines[1][2], lines[0][2] + 1, 1e-4);
  EXPECT_NEAR(lines[1][3], lines[0][3], 1e-4);
}

}  // namespace
}  // namespace easy_order_run_steps_e2e_cases
}  // namespace shell
