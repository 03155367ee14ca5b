// End-to-end run of the user-dialog editor (macros/tests/e2e/dialog_*.txt):
// an item made through its form from the editor's panel and the dialog
// saved, its definition, drawing and the dialog folder checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "macros/menu_screen_items.h"
#include "platform/tests/picture_compare.h"
#include "shell/tests/program_run.h"
#include "store/element_records.h"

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

TEST_F(UserDialogEndToEnd, SearchShowsEveryDialogWithThoseWithoutMacroDarker) {
  Prepared("dialog_run.txt");
  ASSERT_TRUE(fs::exists(folders_.home + "/dlg2.dlg"));
  // A second dialog like the first, and a macro for the first only.
  fs::copy_file(folders_.home + "/dlg2.dlg", folders_.home + "/dlg3.dlg");
  std::ofstream(folders_.home + "/dlg2.mac") << "\n";
  // The grid of 76 columns needs a screen wider than the default.
  const programrun::RunOutput out = ScriptRunOnScreen(kScripts / "dialog_search.txt", "1280x1024");
  ASSERT_EQ(out.exitCode, 0) << out.errors << "\n" << out.log;
  // The grid: the names and thumbnails of the first row (the folder field
  // below shows this run's folder, so it is left out).
  const picturetest::Pixels grid =
      picturetest::Crop(picturetest::Load(HomeFileFind("search.png").string()),
                        platform::ui::Rect{185, 195, 1097, 770});
  ASSERT_GT(grid.width, 0);
  picturetest::ExpectLikeReference(grid, "user_dialog_search.png", 40);
  // The number fields of columns and rows side by side, and the page
  // buttons back and forward.
  const picturetest::Pixels controls =
      picturetest::Crop(picturetest::Load(HomeFileFind("search.png").string()),
                        platform::ui::Rect{610, 772, 1097, 828});
  picturetest::ExpectLikeReference(controls, "user_dialog_search_controls.png", 40);
  // The thumbnail backdrops: (223, 227, 235) x 0.98 with a macro, x 0.8
  // without, inside each cell's box.
  auto at = [&](int x, int y) { return grid.at[static_cast<size_t>(y * grid.width + x)]; };
  EXPECT_EQ(at(75, 95), platform::ui::Rgb(218, 222, 230));
  EXPECT_EQ(at(219, 95), platform::ui::Rgb(178, 181, 188));
  // The chosen dialog's drawing was loaded back: its field and its button.
  std::vector<std::string> texts;
  ASSERT_TRUE(programrun::WorkFileLeftOpen(folders_.home));
  programrun::LiveElementsVisit([&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
    if (kind != store::kKindMenuItem) return;
    const macros::MenuScreenItem m =
        macros::MenuScreenItemDecode(reinterpret_cast<const uint8_t*>(sc.aux));
    texts.emplace_back(m.text, static_cast<size_t>(m.textLength));
  });
  programrun::WorkFileLeftClose(folders_.home);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "@W"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "OK@END"), texts.end());
}

}  // namespace
}  // namespace user_dialog_e2e_cases
}  // namespace shell
