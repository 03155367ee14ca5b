// The pick option of the system page from the window
// (shell/tests/e2e/pick_option.txt): an import's reference line of size 101
// can be picked, and so deleted, only after "Trace sizes pickable"; a line
// of size 1 beside it stays. The work file the run left is read with the
// store library, the run log for the beep of the click that found nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/tests/picture_compare.h"
#include "shell/tests/notch_work_elements.h"
#include "shell/tests/pattern_make.h"
#include "shell/tests/program_run.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_records.h"

namespace shell {
namespace pick_option_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts = fs::path(QUELMAR_TEST_DATA).parent_path() / "e2e";

class PickOptionEndToEnd : public programrun::ProgramRunTest {
 protected:
  PickOptionEndToEnd() : ProgramRunTest("popt") {}
  void SetUp() override {
    ProgramRunTest::SetUp();
    if (IsSkipped()) return;
    const std::string home = folders_.home;
    ASSERT_TRUE(patterntest::InProcessPatternBegin(home + "/make", home));
    notchwork::SizeLineStore({10, 40}, {30, 40}, 1);
    notchwork::SizeLineStore({10, 20}, {30, 20}, 101);
    store::DrawAttrsCurrent().size = 1;
    patterntest::StartViewSet(-5, -5, 126, 84);
    patterntest::InProcessPatternSave(home, "lines", previous_);
  }
  // Runs the script up to the line that starts with `stop` (all of it when
  // empty), then closes without saving; the lines left, by size.
  std::vector<int16_t> Run(const std::string& stop, programrun::RunOutput& out) {
    std::string text = programrun::ScriptTextRead(kScripts / "pick_option.txt");
    if (!stop.empty()) text = text.substr(0, text.find("\n" + stop)) + "\nclose\nbox NO\n";
    for (size_t at = text.find("shot "); at != std::string::npos; at = text.find("shot ", at + 5))
      text.insert(at + 5, folders_.home + "/");
    const std::string path = folders_.home + "/pick_option.txt";
    std::ofstream(path) << text;
    out = programrun::ProgramRun(folders_.home, folders_.runtime, path,
                                 {folders_.home + "/patterns/lines.pan"}, 90);
    EXPECT_EQ(out.exitCode, 0) << out.errors << "\n" << out.log;
    std::vector<int16_t> sizes;
    for (const notchwork::Element& e : notchwork::WorkElements(folders_.home))
      if (e.kind == store::kKindLine) sizes.push_back(e.size);
    return sizes;
  }
};

TEST_F(PickOptionEndToEnd, AReferenceLineIsPickedOnlyWithTheOption) {
  programrun::RunOutput out;
  // Without the option the click on the reference line beeps and both
  // lines stay.
  EXPECT_EQ(Run("chars ptr", out), (std::vector<int16_t>{1, 101}));
  EXPECT_NE(out.log.find("beep"), std::string::npos) << out.log;
  // With it the same click picks the line, and it is deleted.
  EXPECT_EQ(Run("", out), std::vector<int16_t>{1});
  // What the user sees: the reference line drawn along (20, 20) once its
  // size is shown, gone after the delete.
  const platform::ui::Rect along{160, 486, 210, 497};
  EXPECT_GT(
      picturetest::Drawn(picturetest::Crop(picturetest::Load(folders_.home + "/shown.png"), along)),
      20);
  EXPECT_EQ(picturetest::Drawn(
                picturetest::Crop(picturetest::Load(folders_.home + "/deleted.png"), along)),
            0);
}

}  // namespace
}  // namespace pick_option_e2e_cases
}  // namespace shell
