// The toolbar on the shipped command table and skin: binding of the buttons
// to their commands, the layout in rows, the hover and press rules, the
// switch to the easy-order set, and a missing picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/ui/script.h"
#include "platform/ui/test_support.h"
#include "platform/ui/window.h"
#include "shell/commands/command_table.h"
#include "shell/environment.h"
#include "shell/input/input_state.h"
#include "shell/main_window.h"
#include "shell/skin.h"
#include "shell/commands/toolbar.h"

namespace shell {
namespace {

namespace ui = platform::ui;
namespace fs = std::filesystem;

class ToolbarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quelmar-toolbar-XXXXXX";
    folder_ = ::mkdtemp(pattern);
    previous_ = fs::current_path();
    const fs::path bin(QUELMAR_BIN_DIR);
    fs::copy(bin / "g_bmp", fs::path(folder_) / "g_bmp");
    for (const char* f : {"zive-venq.tbl", "zive-venq.mes"})
      fs::copy_file(bin / f, fs::path(folder_) / f);
    fs::current_path(folder_);
    CommandTableReset();
    int16_t status = 1;
    CommandTableAccess(0, 0, nullptr, nullptr, 0, nullptr, nullptr, &status, nullptr);
    EnvironmentReset();
    Environment().toolbarShown = 1;
    // No toolbar of an earlier test may paint into the new window.
    SkinReset();
    ToolbarReset();
    MainWindowReset();
    ASSERT_EQ(MainWindowClassRegister(0), 1);
    ASSERT_EQ(MainWindowCreate(0, ui::SW_SHOW), 1);
    ui::ScriptLogTake();
  }

  void TearDown() override {
    SkinFree();
    SkinReset();
    ToolbarReset();
    MainWindowReset();
    CommandTableReset();
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::remove_all(folder_, ignored);
  }

  void LayOut(int16_t width) {
    ScreenMetricsCurrent().clientWidth = width;
    ToolbarRun(1, 0, 0);
  }

  int EntryOfBitmap(int16_t bitmap) const {
    for (int i = 0; i < ToolbarEntryCount(); ++i)
      if (ToolbarEntry(i).bitmap == bitmap) return i;
    return -1;
  }

  // The command ids the toolbar posted to the main window since the last call.
  std::vector<int> PostedCommands() {
    std::vector<int> ids;
    ui::Msg m;
    while (ui::MessagePeek(&m, true))
      if (m.message == ui::WM_COMMAND) ids.push_back(static_cast<int>(m.wParam & 0xFFFF));
    return ids;
  }

  std::string folder_;
  fs::path previous_;
};

TEST_F(ToolbarTest, EveryButtonIsBoundToTheCommandOfItsTriple) {
  ASSERT_EQ(ToolbarRun(0, 0, 0), 0);
  ASSERT_EQ(ToolbarEntryCount(), kToolbarTableRows);
  for (int i = 0; i < ToolbarEntryCount(); ++i) {
    const ToolbarButton& b = ToolbarEntry(i);
    if (b.bitmap <= 0) {
      EXPECT_EQ(b.commandId, 0) << "separator " << i;
      continue;
    }
    ASSERT_GT(b.commandId, 10000) << "bitmap " << b.bitmap;
    CommandTableRecord r;
    ASSERT_EQ(CommandRecordRead(static_cast<int16_t>(b.commandId - 10000), r), 0);
    EXPECT_EQ(r.level, 4);
    EXPECT_EQ(r.page, b.page) << "bitmap " << b.bitmap;
    EXPECT_EQ(r.group, b.group) << "bitmap " << b.bitmap;
    EXPECT_EQ(r.item, b.item) << "bitmap " << b.bitmap;
  }
  // The quit command has no button, yet mode 13 knows its id.
  const int16_t quit = ToolbarRun(13, 0, 0);
  ASSERT_GT(quit, 10000);
  CommandTableRecord r;
  ASSERT_EQ(CommandRecordRead(static_cast<int16_t>(quit - 10000), r), 0);
  EXPECT_EQ(r.page, 9);
  EXPECT_EQ(r.group, 0);
  EXPECT_EQ(r.item, 0);
  EXPECT_EQ(ToolbarHeight(), 0);  // nothing laid out yet
}

TEST_F(ToolbarTest, ButtonsWrapIntoRowsAcrossTheClientWidth) {
  ASSERT_EQ(ToolbarRun(0, 0, 0), 0);
  LayOut(300);
  // Separator 4..13, bitmap 6 at 13, separator, then buttons from 52; the
  // eighth button after it would pass 296 and starts the second row.
  struct Case {
    int16_t bitmap, left, top;
  } cases[] = {{6, 13, 0},   {7, 52, 0},  {10, 142, 0}, {11, 181, 0},
               {13, 241, 0}, {14, 4, 30}, {16, 64, 30}};
  for (const Case& c : cases) {
    const int e = EntryOfBitmap(c.bitmap);
    ASSERT_GE(e, 0);
    EXPECT_EQ(ToolbarEntry(e).left, c.left) << "bitmap " << c.bitmap;
    EXPECT_EQ(ToolbarEntry(e).top, c.top) << "bitmap " << c.bitmap;
    EXPECT_EQ(ToolbarEntry(e).right, c.left + 30);
    EXPECT_EQ(ToolbarEntry(e).bottom, c.top + 30);
  }
  EXPECT_EQ(ToolbarHeight(), ToolbarRows() * 30);
  EXPECT_GE(ToolbarRows(), 3);
  // Wide enough for everything: one row.
  LayOut(1400);
  EXPECT_EQ(ToolbarRows(), 1);
  EXPECT_EQ(ToolbarHeight(), 30);
  // Hidden and shown again.
  ToolbarRun(2, 0, 0);
  EXPECT_EQ(ToolbarHeight(), 0);
  LayOut(1400);
  EXPECT_EQ(ToolbarHeight(), 0) << "a hidden toolbar is not laid out";
  ToolbarRun(3, 0, 0);
  EXPECT_EQ(ToolbarHeight(), 30);
  // Released at shut-down, before the skin goes: a late repaint draws nothing.
  ToolbarRun(-1, 0, 0);
  LayOut(1400);
  EXPECT_EQ(ToolbarHeight(), 0);
}

TEST_F(ToolbarTest, APointerCountsOnlySixPixelsInsideAButton) {
  ASSERT_EQ(ToolbarRun(0, 0, 0), 0);
  LayOut(1400);
  const int e = EntryOfBitmap(7);
  const ToolbarButton& b = ToolbarEntry(e);
  struct Case {
    int16_t x, y;
    bool over;
  } cases[] = {
      {static_cast<int16_t>(b.left + 5), static_cast<int16_t>(b.top + 15), false},
      {static_cast<int16_t>(b.left + 6), static_cast<int16_t>(b.top + 15), true},
      {static_cast<int16_t>(b.right - 6), static_cast<int16_t>(b.bottom - 6), true},
      {static_cast<int16_t>(b.right - 5), static_cast<int16_t>(b.top + 15), false},
      {static_cast<int16_t>(b.left + 15), static_cast<int16_t>(b.top + 5), false},
  };
  for (const Case& c : cases) {
    ToolbarRun(1, 0, 0);  // back to no button hovered
    ToolbarRun(5, c.x, c.y);
    EXPECT_EQ(ToolbarHovered() == e + 1, c.over) << c.x << "," << c.y;
    EXPECT_EQ(ToolbarEntry(e).state, c.over ? 2 : 0) << c.x << "," << c.y;
  }
}

TEST_F(ToolbarTest, HoverPressAndLeavingAButton) {
  ASSERT_EQ(ToolbarRun(0, 0, 0), 0);
  LayOut(1400);
  PostedCommands();
  const int e = EntryOfBitmap(7);  // the line command
  const ToolbarButton& b = ToolbarEntry(e);
  const int16_t cx = static_cast<int16_t>((b.left + b.right) / 2);
  const int16_t cy = static_cast<int16_t>((b.top + b.bottom) / 2);

  ToolbarRun(5, cx, cy);
  EXPECT_EQ(ToolbarHovered(), e + 1);
  EXPECT_EQ(b.state, 2);
  EXPECT_TRUE(PostedCommands().empty()) << "hovering runs nothing";

  ToolbarRun(4, cx, cy);
  EXPECT_EQ(b.state, 1);
  EXPECT_EQ(PostedCommands(), std::vector<int>{b.commandId});
  // A second release on the button already down posts nothing again.
  ToolbarRun(4, cx, cy);
  EXPECT_TRUE(PostedCommands().empty());

  // Off every button: the button goes back to normal, the hovered entry
  // is remembered; a second move off changes nothing.
  ToolbarRun(5, 700, 300);
  EXPECT_EQ(b.state, 0);
  EXPECT_EQ(ToolbarHovered(), e + 1);
  ToolbarRun(5, 700, 310);
  EXPECT_EQ(b.state, 0);

  // With the toolbar switched off in the settings the pointer is ignored.
  Environment().toolbarShown = 0;
  ToolbarRun(4, cx, cy);
  EXPECT_EQ(b.state, 0);
  EXPECT_TRUE(PostedCommands().empty());
}

TEST_F(ToolbarTest, TheEasyOrderSetShowsOnlyItsOwnButton) {
  ASSERT_EQ(ToolbarRun(0, 0, 0), 0);
  LayOut(1400);
  const int easy = EntryOfBitmap(127);
  const int line = EntryOfBitmap(7);
  ToolbarRun(12, 0, 0);
  EXPECT_EQ(ToolbarSet(), 1);
  EXPECT_EQ(ToolbarEntry(easy).left, 4) << "separators of set 0 take no room";
  EXPECT_EQ(ToolbarRows(), 1);
  for (int i = 0; i < ToolbarEntryCount(); ++i)
    EXPECT_EQ(ToolbarPictureOf(ToolbarEntry(i).bitmap) != 0, i == easy) << "entry " << i;
  // A button of the hidden set cannot be pressed where it was.
  const ToolbarButton& l = ToolbarEntry(line);
  ToolbarRun(4, static_cast<int16_t>(l.left + 15), static_cast<int16_t>(l.top + 15));
  EXPECT_EQ(l.state, 0);
  ToolbarRun(11, 0, 0);
  EXPECT_EQ(ToolbarSet(), 0);
  EXPECT_EQ(ToolbarPictureOf(-1), -1);
  EXPECT_EQ(ToolbarPictureOf(127), 0);
  EXPECT_EQ(ToolbarPictureOf(31), 31);
}

TEST_F(ToolbarTest, AMissingPictureStopsTheCreation) {
  char name[40];
  ToolbarBitmapName("TB_Pattern", 2, 127, name, sizeof name);
  EXPECT_STREQ(name, "TB_Pattern_O_127");
  fs::remove(fs::path(folder_) / "g_bmp" / (std::string(name) + ".bmp"));
  ui::ScriptAppend("box OK");
  EXPECT_EQ(ToolbarRun(0, 0, 0), 1);
  const auto log = ui::ScriptLogTake();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].kind, "box");
  EXPECT_NE(log[0].text.find("TB_Pattern_O_127"), std::string::npos);
}

}  // namespace
}  // namespace shell
