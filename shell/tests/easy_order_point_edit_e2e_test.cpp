// End-to-end point edit of easy-order grading from the window
// (easyorder/tests/e2e/easy_order_point_edit.txt): two lines meeting at a
// numbered corner, the corner moved by a click and then by a typed step,
// a pick of an unnumbered point refused. The lines are read back through
// the store; the pictures show the corner's mark and number at its new
// place.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/tests/picture_compare.h"
#include "shell/tests/menu_ids.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"

namespace shell {
namespace easy_order_point_edit_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kEasyOrderTests =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "easyorder" / "tests";

class EasyOrderPointEditEndToEnd : public programrun::ProgramRunTest {
 protected:
  EasyOrderPointEditEndToEnd() : ProgramRunTest("easyorderpe") {}

  std::string Prepared(const std::string& name) {
    const std::string text = programrun::MenuIdsPut(
        folders_.home, programrun::ScriptTextRead(kEasyOrderTests / "e2e" / name));
    fs::current_path(previous_);
    return text;
  }
  picturetest::Pixels View(const std::string& name) {
    return picturetest::Crop(
        picturetest::Load(programrun::WorkFolderOf(folders_.home) + "/" + name),
        platform::ui::Rect{20, 100, 780, 690});
  }
};

TEST_F(EasyOrderPointEditEndToEnd, TheNumberedCornerMovesByAClickAndByATypedStep) {
  const programrun::RunOutput out =
      ScriptTextRun("easy_order_point_edit.txt", Prepared("easy_order_point_edit.txt"), {}, 120);
  ASSERT_EQ(out.exitCode, 0) << out.log;
  EXPECT_EQ(programrun::LogBoxes(out.log),
            (std::vector<std::string>{"Grading point: This point has no number.",
                                      "Quit: The pattern has changed."}))
      << out.log;
  EXPECT_EQ(out.log.find("beep\t"), std::string::npos);
  std::vector<std::string> prompts;
  std::istringstream shown(out.prompts);
  for (std::string line; std::getline(shown, line);)
    if (line.find("point to move") != std::string::npos ||
        line.find("New place") != std::string::npos)
      prompts.push_back(line);
  EXPECT_EQ(prompts, (std::vector<std::string>{
                         ">Numbered point to move (right ends)",
                         ">New place: click, or type dx, dy",
                         ">Numbered point to move (right ends)",
                         ">New place: click, or type dx, dy",
                         ">Numbered point to move (right ends)",
                         ">Numbered point to move (right ends)",
                     }));

  // Through the store: the horizontal line still starts where it was drawn
  // and the vertical one still ends at its top; the corner they share went
  // to the clicked place, half way up, and then 20 to the right.
  ASSERT_TRUE(programrun::WorkFileLeftOpen(folders_.home));
  std::vector<std::vector<float>> lines;
  programrun::LiveElementsVisit([&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
    if (kind == store::kKindLine) lines.push_back({sc.rec[0], sc.rec[1], sc.rec[2], sc.rec[3]});
  });
  programrun::WorkFileLeftClose(folders_.home);
  ASSERT_EQ(lines.size(), 2u);
  const std::vector<float>& across = lines[0];
  const std::vector<float>& up = lines[1];
  EXPECT_EQ(across[2], up[0]);
  EXPECT_EQ(across[3], up[1]);
  EXPECT_NEAR(up[0] - up[2], 20.0, 1e-3);
  EXPECT_NEAR(up[1], (across[1] + up[3]) / 2, 0.05);

  // As reviewed: the corner's mark and its number 1 at the clicked place,
  // then 20 to the right, the lines drawn to it.
  picturetest::ExpectLikeReferenceAt(View("moved.png"),
                                     kEasyOrderTests / "pictures" / "point_edit_moved.png", 40);
  picturetest::ExpectLikeReferenceAt(View("after.png"),
                                     kEasyOrderTests / "pictures" / "point_edit_after.png", 40);
}

}  // namespace
}  // namespace easy_order_point_edit_e2e_cases
}  // namespace shell
