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

#include "macros/screens/menu_screen_items.h"
#include "platform/tests/picture_compare.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_records.h"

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

// Every item kind of the editor's panel made through its form, the text
// field changed, and the dialog tried from the display panel.
TEST_F(UserDialogEndToEnd, ItemsMadeChangedAndTheDialogTried) {
  Prepared("dialog_edit.txt");
  struct Item {
    int16_t group, value, style;
    uint8_t option[2];
    std::string text;
  };
  std::vector<Item> items;
  ASSERT_TRUE(programrun::WorkFileLeftOpen(folders_.home));
  programrun::LiveElementsVisit([&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
    if (kind != store::kKindMenuItem) return;
    const macros::MenuScreenItem m =
        macros::MenuScreenItemDecode(reinterpret_cast<const uint8_t*>(sc.aux));
    items.push_back({m.group,
                     m.value,
                     m.style,
                     {m.option[0], m.option[1]},
                     std::string(m.text, static_cast<size_t>(m.textLength))});
  });
  programrun::WorkFileLeftClose(folders_.home);
  const auto find = [&](const std::string& text) -> const Item* {
    for (const Item& i : items)
      if (i.text == text) return &i;
    ADD_FAILURE() << "no item " << text;
    return nullptr;
  };
  // The titled panel keeps its alignment codes; the number field takes
  // number symbol 1; the two choice buttons share flag 1 with the values 1
  // and 2, the ending button (the third button made, value 3) takes flag 2.
  struct Want {
    const char* text;
    int16_t group, value, style;
  };
  const Want wanted[] = {{"Order", -8, 0, 0},   {"@W", -2, 1, 2},      {"T_4", -1, 4, 2},
                         {"Small@SZ", 1, 1, 2}, {"Large@SZ", 1, 2, 2}, {"OK@END", 2, -3, 1},
                         {"Size", 0, 0, 0}};
  ASSERT_EQ(items.size(), std::size(wanted));
  for (const Want& w : wanted) {
    const Item* i = find(w.text);
    if (i == nullptr) continue;
    EXPECT_EQ(i->group, w.group) << w.text;
    EXPECT_EQ(i->value, w.value) << w.text;
    EXPECT_EQ(i->style, w.style) << w.text;
  }
  if (const Item* panel = find("Order")) {
    EXPECT_EQ(panel->option[0], 2);
    EXPECT_EQ(panel->option[1], 2);
  }
  // The try ran "$$TEMP" of the dialog folder and left its values: flag 1
  // at 2 ("Large"), text buffer 4 "Ann", number field 1 at 7.5; its
  // definition was deleted after the try.
  const std::vector<uint8_t> dme = Left("$$TEMP.dme");
  ASSERT_EQ(dme.size(), 16900u);
  std::vector<uint8_t> expected(16900, 0);
  expected[0] = 2;
  std::memcpy(expected.data() + 100 + 3 * 80, "Ann", 3);
  const float typed = 7.5f;
  std::memcpy(expected.data() + 16100, &typed, sizeof typed);
  EXPECT_EQ(dme, expected);
  EXPECT_TRUE(HomeFileFind("$$TEMP.dlg").empty());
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
  // "@W" set to 9 after the run, then given back the 2.5 of the ".dme" by
  // the unseen test: each written with one decimal.
  const std::vector<uint8_t> set = Left("set.txt");
  EXPECT_EQ(std::string(set.begin(), set.end()), "9.0\n");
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

TEST_F(UserDialogEndToEnd, PlayFromTheSearchRunsTheMacroOfTheChosenDialog) {
  Prepared("dialog_run.txt");
  ASSERT_TRUE(fs::exists(folders_.home + "/dlg2.dlg"));
  // dlg2's macro draws a line; dlg3 has none and is not listed.
  fs::copy_file(folders_.home + "/dlg2.dlg", folders_.home + "/dlg3.dlg");
  std::ofstream(folders_.home + "/dlg2.mac", std::ios::binary)
      << "<<COMMAND>>[dlg2]a line\r\n   1: l ax0,ay0 ax10,ay0 >@zp0 \r\n<<END>>\r\n<<DIG>>\r\n"
         "<<PICK>>\r\n1\r\n<<TEXT>>\r\n<<SCAL>>\r\n";
  const programrun::RunOutput out = ScriptRunOnScreen(kScripts / "dialog_play.txt", "1280x1024");
  ASSERT_EQ(out.exitCode, 0) << out.errors << "\n" << out.log;
  std::vector<std::vector<float>> lines;
  ASSERT_TRUE(programrun::WorkFileLeftOpen(folders_.home));
  programrun::LiveElementsVisit([&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
    if (kind == store::kKindLine) lines.push_back({sc.rec[0], sc.rec[1], sc.rec[2], sc.rec[3]});
  });
  programrun::WorkFileLeftClose(folders_.home);
  EXPECT_EQ(lines, (std::vector<std::vector<float>>{{0, 0, 10, 0}}));
}

}  // namespace
}  // namespace user_dialog_e2e_cases
}  // namespace shell
