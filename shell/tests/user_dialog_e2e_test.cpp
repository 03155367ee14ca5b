// End-to-end run of the user-dialog editor (macros/tests/e2e/dialog_*.txt):
// an item made through its form from the editor's panel and the dialog
// saved, its definition, drawing and the dialog folder checked.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/tests/picture_compare.h"
#include "shell/tests/program_run.h"

namespace shell {
namespace user_dialog_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "macros/tests/e2e";

class UserDialogEndToEnd : public programrun::ProgramRunTest {
 protected:
  UserDialogEndToEnd() : ProgramRunTest("dialogs") {}
  // Runs the script with "{home}" turned into the run's home folder.
  void Prepared(const char* script) {
    std::ifstream in(kScripts / script);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    for (size_t at = text.find("{home}"); at != std::string::npos; at = text.find("{home}", at))
      text.replace(at, 6, folders_.home);
    ScriptTextRun(script, text, {}, 60);
  }
  std::vector<uint8_t> Left(const std::string& name) {
    if (HomeFileFind(name).empty()) ADD_FAILURE() << name << " was not written";
    return HomeFileBytes(name);
  }
};

TEST_F(UserDialogEndToEnd, MessageMadeAndDialogSavedWithoutEndingButton) {
  Prepared("dialog_save.txt");
  EXPECT_TRUE(fs::exists(folders_.home + "/dlg1.dlg"));
  EXPECT_TRUE(fs::exists(folders_.home + "/dlg1.pan"));
  // The message item is compiled into the definition.
  const std::vector<uint8_t> dlg = Left("dlg1.dlg");
  EXPECT_NE(std::string(dlg.begin(), dlg.end()).find("Hi"), std::string::npos);
  // The dialog folder: the chosen folder, then 6 columns, 3 rows, entry 1.
  const std::vector<uint8_t> folder = Left("$dlgdir.par");
  ASSERT_EQ(folder.size(), 86u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(folder.data()), folders_.home.size()),
            folders_.home);
  EXPECT_EQ(std::vector<uint8_t>(folder.begin() + 80, folder.end()),
            (std::vector<uint8_t>{6, 0, 3, 0, 1, 0}));
}

TEST_F(UserDialogEndToEnd, RunBoundAndOpenedBesideTheViewThatIsZoomed) {
  Prepared("dialog_run.txt");
  ASSERT_TRUE(fs::exists(folders_.home + "/dlg2.pan"));
  // The run left its values: the ending button leaves flag group 1 at 0,
  // text entries stay empty, number field 1 holds 2.5.
  const std::vector<uint8_t> dme = Left("dlg2.dme");
  ASSERT_EQ(dme.size(), 16900u);
  std::vector<uint8_t> expected(16900, 0);
  const float typed = 2.5f;
  std::memcpy(expected.data() + 16100, &typed, sizeof typed);
  EXPECT_EQ(dme, expected);
  // The scalar of "@W" that the run handed to the recording macro, written
  // with one decimal.
  const std::vector<uint8_t> scalar = Left("scal.txt");
  EXPECT_EQ(std::string(scalar.begin(), scalar.end()), "2.5\n");
  // The dialog beside the view: drawn when opened, and drawn again when the
  // view is zoomed.
  const platform::ui::Rect beside{0, 60, 404, 712};
  const picturetest::Pixels open =
      picturetest::Crop(picturetest::Load(HomeFileFind("open.png").string()), beside);
  const picturetest::Pixels zoomed =
      picturetest::Crop(picturetest::Load(HomeFileFind("zoomed.png").string()), beside);
  ASSERT_GT(open.width, 0);
  EXPECT_GT(picturetest::Drawn(zoomed), open.width * open.height / 2);
  EXPECT_EQ(zoomed.at, open.at);
  picturetest::ExpectLikeReference(zoomed, "user_dialog_beside_view.png", 40);
}

}  // namespace
}  // namespace user_dialog_e2e_cases
}  // namespace shell
