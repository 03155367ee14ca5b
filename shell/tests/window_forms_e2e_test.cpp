// Forms of the working week seen from the window, with the program
// installed read-only (a copy of build/bin without write permission; run
// as "nobody" when the tests run as root) and fresh per-user folders, in
// scripted runs (shell/tests/e2e/ro-*.txt): the export dialog's folder
// field shows the export folder without the backslash that the program's
// fonts draw as a yen sign, the folder as kept staying where the file goes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "exchange/tests/export_piece.h"
#include "platform/tests/picture_compare.h"
#include "shell/tests/pattern_make.h"
#include "shell/tests/program_run.h"
#include "shell/tests/readonly_program.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/environment_settings.h"

namespace shell {
namespace window_forms_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts = fs::path(QUELMAR_TEST_DATA).parent_path() / "e2e";

class WindowForms : public programrun::ReadOnlyProgramTest {
 protected:
  void SetUp() override {
    PatternFileTest::SetUp();
    if (!programrun::ProgramBuilt()) GTEST_SKIP() << "klov3 is not built";
    RootMake("forms");
    fs::create_directories(program_);
    programrun::ProgramFolderFill(program_, true);
  }

  // Runs a script of shell/tests/e2e with the given program arguments, the
  // shots written into the logs folder; a run that does not end well or
  // writes into the program folder is a test failure.
  programrun::RunOutput Run(const std::string& script, const std::vector<std::string>& args = {}) {
    std::string text = programrun::ScriptTextRead(kScripts / script);
    for (size_t at = text.find("shot "); at != std::string::npos; at = text.find("shot ", at + 5))
      text.insert(at + 5, user_ + "/logs/");
    programrun::RunOutput out = ScriptRun(script, text, 120, args);
    EXPECT_EQ(out.exitCode, 0) << script << "\n" << out.errors << "\n" << out.log;
    return out;
  }

  // The shot's area against its reviewed reference picture.
  void ExpectShot(const std::string& shot, const char* reference, platform::ui::Rect area,
                  int tolerance) {
    const picturetest::Pixels picture = picturetest::Load(user_ + "/logs/" + shot);
    ASSERT_GT(picture.width, 0) << shot;
    const picturetest::Pixels crop = picturetest::Crop(picture, area);
    EXPECT_GT(picturetest::Drawn(crop), 200) << shot;
    picturetest::ExpectLikeReference(crop, reference, tolerance);
  }

  // Three pieces in the sizes S, M and L (size table 1 of device 1),
  // saved as user/patterns/graded.pan before the folders are locked.
  std::string GradedPatternMake() {
    const fs::path back = fs::current_path();
    EXPECT_TRUE(patterntest::InProcessPatternBegin(root_ + "/make", user_));
    const float u = store::UnitScale();
    for (int k = 0; k < 3; ++k)
      for (int16_t s = 1; s <= 3; ++s)
        exchange::exporttest::ExportPieceDraw(
            k, s, u,
            [](int16_t kind, int16_t size, std::vector<float> rec, int16_t aux0, int16_t owner) {
              patterntest::ElementStoreIn(kind, size, rec, aux0, owner);
            });
    store::DrawAttrsCurrent().size = 2;
    patterntest::StartViewSet(-10 * u, -40 * u, 190 * u, 80 * u);
    patterntest::InProcessPatternSave(user_, "graded", back);
    patterntest::SizeTableOneWrite(Patterns());
    return user_ + "/patterns/graded.pan";
  }

  // The native folder of device 1 ("c:\klov3") and of drive a:, where the
  // exports go unless told otherwise.
  std::string Patterns() const { return programrun::DefaultDataFolderOf(user_ + "/data"); }
  std::string Exports() const { return user_ + "/data/quelmar/drives/a"; }
};

// The export dialog opened on a graded pattern (its settings form ended
// with All) and confirmed as it opens: the folder field shows drive a:'s
// folder as "A:/" (its native path is too long for the field), and the
// folder kept is still "A:\", so the file goes into drive a:'s folder.
TEST_F(WindowForms, ExportFolderFieldShowsNoBackslash) {
  const std::string pattern = GradedPatternMake();
  ASSERT_FALSE(HasFatalFailure());
  ProgramLock();
  const programrun::RunOutput out = Run("ro-export_folder.txt", {pattern});
  EXPECT_TRUE(fs::exists(Exports() + "/graded.dxf")) << out.log;
  ExpectShot("export.png", "export_folder_field.png", {170, 620, 662, 646}, 6);
  std::string kept;
  for (const auto& e : fs::recursive_directory_iterator(user_))
    if (e.path().filename() == "$$tiip_dir.par") {
      std::ifstream in(e.path(), std::ios::binary);
      kept.assign(std::istreambuf_iterator<char>(in), {});
    }
  EXPECT_EQ(kept.substr(0, 4), std::string("A:\\\0", 4)) << "the folder as kept";
}

}  // namespace
}  // namespace window_forms_e2e_cases
}  // namespace shell
