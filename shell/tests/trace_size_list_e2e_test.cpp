// The size list that the image trace opens for the size its pieces are laid
// out in, used from the window: the prompt line says how to go on, a click
// marks the size it chose, the right button goes on with it and Escape
// cancels; the list's dialog holds all its buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/tests/picture_compare.h"
#include "shell/tests/program_run.h"

namespace shell {
namespace trace_size_list_e2e_cases {
namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;

const fs::path kScripts = fs::path(QUELMAR_TEST_DATA).parent_path() / "e2e";

class TraceSizeListRun : public programrun::ProgramRunTest {
 protected:
  TraceSizeListRun() : ProgramRunTest("tsl") {}
};

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

int Differing(const picturetest::Pixels& a, const picturetest::Pixels& b) {
  int n = 0;
  for (size_t i = 0; i < std::min(a.at.size(), b.at.size()); ++i) n += a.at[i] != b.at[i];
  return n;
}

TEST_F(TraceSizeListRun, AClickMarksTheSizeAndThePromptSaysHowToGoOn) {
  const programrun::RunOutput out = ScriptTextRun(
      "trace_size_list.txt", programrun::ScriptTextRead(kScripts / "trace_size_list.txt"), {}, 60);
  ASSERT_EQ(out.exitCode, 0);
  // Each time the list opens the prompt line names the way on.
  const std::string how =
      "Base point of the traced pieces\n>Click a size; the right button goes on.";
  EXPECT_EQ(Count(out.prompts, how), 2u) << out.prompts;
  // The right button after the click went on to the picture dialog; Escape
  // at the second list did not.
  EXPECT_EQ(Count(out.log, "dialog\topen"), 1u) << out.log;
  // On the 800 x 781 window the list's first size button spans y 273 to
  // 298 from x 224; its mark stands left of the centred size number.
  const std::string work = programrun::WorkFolderOf(folders_.home);
  const picturetest::Pixels open = picturetest::Load(work + "/sizes_open.png");
  const picturetest::Pixels marked = picturetest::Load(work + "/size_marked.png");
  ASSERT_GT(open.width, 0);
  ASSERT_GT(marked.width, 0);
  const ui::Rect mark{264, 276, 288, 296}, second{224, 300, 392, 324};
  EXPECT_GT(Differing(picturetest::Crop(open, mark), picturetest::Crop(marked, mark)), 5)
      << "the clicked size is marked";
  EXPECT_EQ(Differing(picturetest::Crop(open, second), picturetest::Crop(marked, second)), 0)
      << "no other size is";
  // The row of paging buttons ends with "Number" at x 583, past the 360
  // pixels the list was placed with: the dialog's face runs on beyond it to
  // the dialog's edge, no button stands out over the view.
  const ui::ColorRef face = ui::Rgb(223, 227, 235), edge = ui::Rgb(165, 169, 183);
  for (const int y : {545, 565}) {
    for (int x = 584; x <= 586; ++x)
      EXPECT_EQ(marked.at[static_cast<size_t>(y * marked.width + x)], face) << x << "," << y;
    EXPECT_EQ(marked.at[static_cast<size_t>(y * marked.width + 587)], edge) << y;
  }
}

}  // namespace
}  // namespace trace_size_list_e2e_cases
}  // namespace shell
