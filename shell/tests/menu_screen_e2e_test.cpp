// End-to-end run of the menu-screen editor (macros/tests/e2e/screen_*.txt):
// the items and panels the run left in the work file, read with the store
// library, and the screen definition it registered.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/panels/panel_def_codec.h"
#include "macros/screens/menu_screen_items.h"
#include "platform/tests/picture_compare.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"

namespace shell {
namespace menu_screen_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "macros/tests/e2e";

struct Left {
  int16_t kind;
  int16_t attrs[6];
  macros::MenuScreenItem item;
  float first[2];
};

class MenuScreenEndToEnd : public programrun::ProgramRunTest {
 protected:
  MenuScreenEndToEnd() : ProgramRunTest("screens") {}
};

TEST_F(MenuScreenEndToEnd, ItemsPanelsAndARegisteredScreen) {
  std::vector<Left> left;
  const std::vector<uint8_t> screen = ScriptRunVisit(
      kScripts / "screen_items.txt",
      [&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
        Left l{kind, {}, {}, {sc.rec[0], sc.rec[1]}};
        std::copy(sc.attrs, sc.attrs + 6, l.attrs);
        if (kind == store::kKindMenuItem)
          l.item = macros::MenuScreenItemDecode(reinterpret_cast<const uint8_t*>(sc.aux));
        left.push_back(l);
      },
      "AB$31065.ptn");
  struct Want {
    int16_t group, value;
    float x, y;
    const char* text;
  };
  const Want items[] = {
      {0, -32767, 10, 20, "Hello"}, {45, -7, 30, 20, "Go"}, {3, -12, 50, 20, "Disk"}};
  std::vector<const Left*> made;
  for (const Left& l : left)
    if (l.kind == store::kKindMenuItem) made.push_back(&l);
  ASSERT_EQ(made.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(made[k]->item.group, items[k].group) << k;
    EXPECT_EQ(made[k]->item.value, items[k].value) << k;
    EXPECT_FLOAT_EQ(made[k]->first[0], items[k].x);
    EXPECT_FLOAT_EQ(made[k]->first[1], items[k].y);
    EXPECT_EQ(std::string(made[k]->item.text, static_cast<size_t>(made[k]->item.textLength)),
              items[k].text);
  }
  const Left* panel = nullptr;
  for (const Left& l : left)
    if (l.kind == store::kKindPolyline) panel = &l;
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->attrs[store::kAttrPenKind], 12);
  EXPECT_EQ(panel->attrs[store::kAttrLineKind], 4);
  EXPECT_EQ(panel->attrs[store::kAttrLineWidth], 5);
  EXPECT_EQ(panel->attrs[store::kAttrGroup], 3 | (8 << 8));

  // The registered screen: one record each in groups 0, 3 and 45, and the
  // panel as its one drawn element.
  ASSERT_GE(screen.size(), 1024u + 342u);
  display::PanelDefHeader h;
  display::PanelDefHeaderDecode(screen.data() + 1024, h);
  for (int g = -8; g <= 47; ++g) {
    const int16_t want = g == 0 || g == 3 || g == 45 ? 1 : 0;
    EXPECT_EQ(h.counts[g + 8], want) << g;
  }
  EXPECT_EQ(h.counts[56], 1);
}

// The item forms need the 1280 x 1024 screen of a wide run.
TEST_F(MenuScreenEndToEnd, ItemsMadeChangedAndArrangedThroughTheirForms) {
  const programrun::RunOutput out = ScriptRunOnScreen(kScripts / "screen_forms.txt", "1280x1024");
  ASSERT_EQ(out.exitCode, 0) << out.errors << "\n" << out.log;
  std::vector<Left> left;
  ASSERT_TRUE(programrun::WorkFileLeftOpen(folders_.home));
  programrun::LiveElementsVisit([&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
    Left l{kind, {}, {}, {sc.rec[0], sc.rec[1]}};
    std::copy(sc.attrs, sc.attrs + 6, l.attrs);
    if (kind == store::kKindMenuItem)
      l.item = macros::MenuScreenItemDecode(reinterpret_cast<const uint8_t*>(sc.aux));
    left.push_back(l);
  });
  programrun::WorkFileLeftClose(folders_.home);

  const Left* message = nullptr;
  const Left* button = nullptr;
  const Left* titled = nullptr;
  const Left* separator = nullptr;
  const Left* panel = nullptr;
  for (const Left& l : left) {
    if (l.kind == store::kKindPolyline) panel = &l;
    if (l.kind != store::kKindMenuItem) continue;
    const std::string text(l.item.text, static_cast<size_t>(l.item.textLength));
    if (l.item.group == 0 && text == "Hello") message = &l;
    if (l.item.group == 1 && text == "OK") button = &l;
    if (l.item.group == -8 && text == "Title") titled = &l;
    if (l.item.group == -4) separator = &l;
  }
  ASSERT_NE(message, nullptr);
  ASSERT_NE(button, nullptr);
  ASSERT_NE(titled, nullptr);
  ASSERT_NE(separator, nullptr);
  // Made as the form was left, the message's value changed to 5.
  EXPECT_EQ(message->item.value, 5);
  EXPECT_EQ(message->item.length, 5);
  EXPECT_EQ(button->item.value, -1);
  EXPECT_EQ(button->item.length, 6);
  EXPECT_EQ(button->item.style, 2);
  EXPECT_EQ(titled->item.option[0], 2);
  EXPECT_EQ(titled->item.option[1], 3);
  EXPECT_FLOAT_EQ(titled->first[0], 80);
  EXPECT_FLOAT_EQ(titled->first[1], 60);
  EXPECT_FLOAT_EQ(separator->first[1], 50);
  // Arranged in rows by group: the button on the first row, the message on
  // the next, one below the other.
  EXPECT_FLOAT_EQ(button->first[0], message->first[0]);
  EXPECT_GT(button->first[1], message->first[1]);
  EXPECT_NEAR(button->first[0], 30, 1.5);
  EXPECT_NEAR(button->first[1], 20, 3.0);
  // The panel stored anew with its face colour 9.
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->attrs[store::kAttrPenKind], 12);
  EXPECT_EQ(panel->attrs[store::kAttrColour], 9);
  EXPECT_EQ(panel->attrs[store::kAttrGroup], 9 | (8 << 8));
}

TEST_F(MenuScreenEndToEnd, ScreensRunAsAChainAndTried) {
  ScriptRunVisit(kScripts / "screen_run.txt",
                 [](int16_t, int16_t, store::ElementScratchBuffers&) {});
  // Class AB screens 0 and 7, and the screen tried as "scr1".
  for (const char* name : {"AB$31072.ptn", "AB$31065.ptn", "scr1.ptn"})
    EXPECT_FALSE(HomeFileFind(name).empty()) << name;
  // The run of class AB: screen 0, then its branch "Go" clicked leads to
  // screen 7, which alone shows "Seven".
  const platform::ui::Rect screen{20, 325, 430, 632};
  const picturetest::Pixels first =
      picturetest::Crop(picturetest::Load(HomeFileFind("chain0.png").string()), screen);
  const picturetest::Pixels seventh =
      picturetest::Crop(picturetest::Load(HomeFileFind("chain7.png").string()), screen);
  ASSERT_GT(first.width, 0);
  EXPECT_NE(first.at, seventh.at);
  picturetest::ExpectLikeReference(first, "menu_screen_run_0.png", 40);
  picturetest::ExpectLikeReference(seventh, "menu_screen_run_7.png", 40);
  // Tried once: the drawing as it stands, screen 7's.
  const picturetest::Pixels once =
      picturetest::Crop(picturetest::Load(HomeFileFind("once.png").string()), screen);
  picturetest::ExpectLikeReference(once, "menu_screen_run_7.png", 40);
  // Tried repeatedly: left with Escape, the answer and the flags asked
  // about before the next showing.
  std::ifstream log(folders_.home + "/run.log");
  const std::string said((std::istreambuf_iterator<char>(log)), {});
  EXPECT_NE(said.find(" iexit =  0     iflg=   0   0"), std::string::npos) << said;
}

// A screen of every look made through the item form (it needs the wide
// screen), registered and run: the titled panel centred on the screen with
// its title, the message, the framed number and text fields showing their
// preset values (1 and "T1"), the skin bitmap, the skin button and the
// shadowed panel.
TEST_F(MenuScreenEndToEnd, RunScreenShowsTitledPanelFieldsBitmapAndButton) {
  const programrun::RunOutput out = ScriptRunOnScreen(kScripts / "screen_look.txt", "1280x1024");
  ASSERT_EQ(out.exitCode, 0) << out.errors << "\n" << out.log;
  // Screen 0 of class CD: one record each of the titled panel (-8), the
  // bitmap (-6), the number field (-2), the text field (-1), the message (0)
  // and the button of flag group 1, and the panel as its one drawn element.
  const std::vector<uint8_t> screen = HomeFileBytes("CD$31072.ptn");
  ASSERT_GE(screen.size(), 1024u + 342u);
  display::PanelDefHeader h;
  display::PanelDefHeaderDecode(screen.data() + 1024, h);
  for (int g = -8; g <= 47; ++g) {
    const int16_t want = g == -8 || g == -6 || g == -2 || g == -1 || g == 0 || g == 1 ? 1 : 0;
    EXPECT_EQ(h.counts[g + 8], want) << g;
  }
  EXPECT_EQ(h.counts[56], 1);
  const picturetest::Pixels run = picturetest::Crop(
      picturetest::Load(HomeFileFind("look.png").string()), platform::ui::Rect{302, 213, 981, 796});
  ASSERT_GT(run.width, 0);
  picturetest::ExpectLikeReference(run, "menu_screen_run_look.png", 40);
}

TEST_F(MenuScreenEndToEnd, FloppySelectionReadsTheScreensPatternFromDriveB) {
  ScriptRunVisit(kScripts / "screen_floppy_make.txt",
                 [](int16_t, int16_t, store::ElementScratchBuffers&) {});
  const fs::path made = HomeFileFind("flop.pan");
  ASSERT_FALSE(made.empty());
  // Drive b: is a folder of the home holding it as the pattern of screen 7.
  const std::string floppy = folders_.home + "/floppy";
  fs::create_directories(floppy);
  fs::copy_file(made, floppy + "/AB$31065.pan");
  const std::string settings = programrun::SettingsFolderOf(folders_.home);
  fs::create_directories(settings);
  std::ofstream(settings + "/drives.ini") << "[drives]\nb=" << floppy << "\n";
  std::vector<std::string> texts;
  ScriptRunVisit(kScripts / "screen_floppy.txt",
                 [&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
                   if (kind != store::kKindMenuItem) return;
                   const macros::MenuScreenItem m =
                       macros::MenuScreenItemDecode(reinterpret_cast<const uint8_t*>(sc.aux));
                   texts.emplace_back(m.text, static_cast<size_t>(m.textLength));
                 });
  // The floppy's drawing replaced the screen's, after both questions.
  EXPECT_EQ(texts, std::vector<std::string>{"Floppy"});
  std::ifstream log(folders_.home + "/run.log.prompts");
  const std::string asked((std::istreambuf_iterator<char>(log)), {});
  EXPECT_NE(asked.find("Ready? yes(y) no(n)"), std::string::npos) << asked;
  EXPECT_NE(asked.find("Is this right? yes(y) no(n)"), std::string::npos) << asked;
}

}  // namespace
}  // namespace menu_screen_e2e_cases
}  // namespace shell
