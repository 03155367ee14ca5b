// End-to-end point edits of easy-order grading that reach beyond the moved
// lines (easyorder/tests/e2e/easy_order_point_edit_undo.txt and
// easy_order_point_edit_graded.txt): undo and redo take the grading-point
// table back and forth with the lines, and the graded copies of a rule run
// follow an edit of their base line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/tests/picture_compare.h"
#include "shell/tests/menu_ids.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"

namespace shell {
namespace easy_order_point_edit_undo_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kEasyOrderTests =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "easyorder" / "tests";

class EasyOrderPointEditUndoEndToEnd : public programrun::ProgramRunTest {
 protected:
  EasyOrderPointEditUndoEndToEnd() : ProgramRunTest("easyorderpu") {}

  programrun::RunOutput Run(const std::string& name) {
    const std::string text = programrun::MenuIdsPut(
        folders_.home, programrun::ScriptTextRead(kEasyOrderTests / "e2e" / name));
    fs::current_path(previous_);
    return ScriptTextRun(name, text, {}, 120);
  }
  // The drawing area, below the menus and above the prompt line.
  picturetest::Pixels View(const std::string& name) {
    return picturetest::Crop(
        picturetest::Load(programrun::WorkFolderOf(folders_.home) + "/" + name),
        platform::ui::Rect{20, 100, 780, 690});
  }
  static int Differing(const picturetest::Pixels& a, const picturetest::Pixels& b) {
    int n = 0;
    for (size_t i = 0; i < a.at.size() && i < b.at.size(); ++i) n += a.at[i] != b.at[i];
    return n;
  }
  // The live lines of the work file the run left, in element order.
  std::vector<std::vector<float>> Lines() {
    std::vector<std::vector<float>> lines;
    if (!programrun::WorkFileLeftOpen(folders_.home)) return lines;
    programrun::LiveElementsVisit([&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
      if (kind == store::kKindLine) lines.push_back({sc.rec[0], sc.rec[1], sc.rec[2], sc.rec[3]});
    });
    programrun::WorkFileLeftClose(folders_.home);
    return lines;
  }
};

// The corner moved by 20 to the right, undone, redone and undone again: the
// corner's mark and number go back and forth with the lines, and a second
// edit picks the corner at its first place and moves it 10 up.
TEST_F(EasyOrderPointEditUndoEndToEnd, UndoAndRedoTakeTheGradingPointsWithTheLines) {
  const programrun::RunOutput out = Run("easy_order_point_edit_undo.txt");
  ASSERT_EQ(out.exitCode, 0) << out.log;
  EXPECT_EQ(programrun::LogBoxes(out.log),
            (std::vector<std::string>{"Quit: The pattern has changed."}))
      << out.log;

  const picturetest::Pixels before = View("before.png"), moved = View("moved.png");
  ASSERT_GT(before.width, 0);
  // A few pixels may differ where the cross of the pointer was drawn.
  EXPECT_GT(Differing(moved, before), 200) << "the edit moves the lines, the mark and its number";
  EXPECT_LE(Differing(View("undone.png"), before), 16) << "the mark is back at the first place";
  EXPECT_LE(Differing(View("redone.png"), moved), 16) << "and at the new place again";

  // Through the store: the horizontal line still starts where it was drawn
  // and the vertical one still ends at its top; their corner stood under
  // the top, and the second edit took it 10 up from there.
  const std::vector<std::vector<float>> lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  const std::vector<float>& across = lines[0];
  const std::vector<float>& up = lines[1];
  EXPECT_EQ(across[2], up[0]);
  EXPECT_EQ(across[3], up[1]);
  EXPECT_NEAR(across[2], up[2], 1e-3) << "the step of 20 is undone";
  EXPECT_NEAR(across[3] - across[1], 10.0, 1e-3);
}

// The rule p2 = 1, 0 gives every size's copy of the line its right end one
// to the right of the base line's. Point 2 then moved 20 up in the base: the
// base line's right end is 20 above its left, and every copy still ends one
// to the right of it and starts where the base line starts.
TEST_F(EasyOrderPointEditUndoEndToEnd, TheGradedCopiesFollowAnEditOfTheirBaseLine) {
  const programrun::RunOutput out = Run("easy_order_point_edit_graded.txt");
  ASSERT_EQ(out.exitCode, 0) << out.log;
  EXPECT_EQ(programrun::LogBoxes(out.log),
            (std::vector<std::string>{"INFO: The rules have run for the chosen sizes.",
                                      "Quit: The pattern has changed."}))
      << out.log;

  const std::vector<std::vector<float>> lines = Lines();
  ASSERT_GE(lines.size(), 3u) << "the base line and the copies of two sizes at least";
  const std::vector<float>& base = lines[0];
  EXPECT_NEAR(base[3] - base[1], 20.0, 1e-3);
  for (size_t k = 1; k < lines.size(); ++k) {
    SCOPED_TRACE("copy " + std::to_string(k));
    EXPECT_NEAR(lines[k][0], base[0], 1e-3);
    EXPECT_NEAR(lines[k][1], base[1], 1e-3);
    EXPECT_NEAR(lines[k][2], base[2] + 1.0, 1e-3);
    EXPECT_NEAR(lines[k][3], base[3], 1e-3);
  }
}

}  // namespace
}  // namespace easy_order_point_edit_undo_e2e_cases
}  // namespace shell
