// The modal wait of the in-window dialogs acting on clicks, driven by
// scripted input: toggles that carry the exit mark, the caret of a field
// edited in place, and the fixed page of a pull-down popup.
#include <cstring>
#include <string>
#include <vector>

#include "display/tests/panel_test_support.h"
#include "platform/ui/record.h"
#include "platform/ui/script.h"
#include "store/screen_services.h"

namespace {

using namespace display;
namespace ui = platform::ui;

// The pixel rectangle of width cells from (row, column) of the panels.
store::PixelRect Cells(int16_t row, int16_t column, int16_t width = 1) {
  store::PixelRect r;
  store::CellToPixels(0, row, column, width, &r);
  return r;
}

std::string Click(int x, int y) {
  return "click L " + std::to_string(x) + " " + std::to_string(y) + "\n";
}
std::string ClickCell(int16_t row, int16_t column) {
  const store::PixelRect r = Cells(row, column);
  return Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

PanelItem ItemOf(int16_t panel, int16_t item) {
  PanelItem r;
  EXPECT_EQ(PanelItemIo(display::kItemRecordRead, panel, &item, &r, nullptr, nullptr), 0);
  return r;
}

std::string TextOf(int16_t panel, int16_t item) {
  PanelItem r;
  char text[kPanelTextMax] = {};
  int16_t length = 0;
  EXPECT_EQ(PanelItemIo(display::kItemRead, panel, &item, &r, text, &length), 0);
  return std::string(text, static_cast<size_t>(length));
}

using PanelWaitTest = paneltest::PanelTest;

TEST_F(PanelWaitTest, AnExitMarkedToggleIsSwitchedOffAndEndsTheWait) {
  WindowOpen();
  PanelsReset(0);
  PanelLayoutSet(2, 2, -8, 1, 15, 7);
  int16_t on[2] = {0, 5};
  PanelChoicesDefine(1, kPanelToggle, 2, 6, "Grid  Snap  ", on);
  int16_t none = 0;
  for (int16_t i = 1; i <= 2; ++i) {
    PanelItem r = ItemOf(1, i);
    r.state = static_cast<int16_t>(r.state + kPanelExitMark);
    int16_t n = i;
    ASSERT_EQ(PanelItemIo(display::kItemWrite, 1, &n, &r, nullptr, &none), 0);
  }
  // The toggle that is on, then the one that is off: each click ends the
  // wait with its item, and the toggle's value is 0 afterwards (its whole
  // state, exit mark included, was not 0), the exit mark kept.
  struct Case {
    int16_t item, column;
  } cases[] = {{2, 11}, {1, 3}};
  for (const Case& c : cases) {
    ASSERT_EQ(ui::ScriptAppend(ClickCell(2, c.column)), 0);
    int16_t panel = 0, item = 0;
    PanelsWait(0, &panel, &item);
    EXPECT_EQ(panel, 1);
    EXPECT_EQ(item, c.item);
    EXPECT_EQ(ItemOf(1, c.item).state, kPanelExitMark) << c.item;
  }
}

TEST_F(PanelWaitTest, AClickOnTheFieldsRowOnlyMovesTheCaret) {
  WindowOpen();
  PanelsReset(0);
  PanelLayoutSet(3, 4, 1, 1, 15, 7);
  PanelTextsDefine(1, 1, 10, "ABCDEFGH  ");
  PanelLayoutSet(3, 16, 1, 1, 15, 7);
  int16_t none = 0;
  PanelChoicesDefine(2, kPanelButton, 1, 6, "OK    ", &none);
  PanelFocusFieldSet(1, 1);

  // Two pixels right of the boundary between "C" and "D": the caret goes
  // before "D", so "x" is typed there, and Enter keeps the text before the
  // caret.
  int16_t abc = 0, height = 0;
  ScreenTextExtent("ABC", 3, &abc, &height);
  const store::PixelRect field = Cells(3, 4, 10);
  ASSERT_EQ(ui::ScriptAppend(Click(field.left + 8 + abc + 2, (field.top + field.bottom) / 2) +
                             "chars x\nkey ENTER\n"),
            0);
  int16_t panel = 0, item = 0;
  PanelsWait(0, &panel, &item);
  EXPECT_EQ(panel, 1);
  EXPECT_EQ(item, 1);
  EXPECT_EQ(TextOf(1, 1).substr(0, 4), "ABCx");
  EXPECT_EQ(TextOf(1, 1).find_first_not_of(' ', 4), std::string::npos);

  // A click on the button in the same row moves the caret to the end of the
  // text and does not press the button.
  ASSERT_EQ(ui::ScriptAppend(ClickCell(3, 17) + "chars y\nkey ENTER\n"), 0);
  PanelsWait(0, &panel, &item);
  EXPECT_EQ(panel, 1);
  EXPECT_EQ(item, 1);
  EXPECT_EQ(TextOf(1, 1).substr(0, 5), "ABCxy");
  EXPECT_EQ(ItemOf(2, 1).state, 0) << "the button stays unchosen";
}

// A blank typed into a text field is part of its text; only Enter ends it.
TEST_F(PanelWaitTest, ATextFieldKeepsTheBlanksTypedIntoIt) {
  WindowOpen();
  PanelsReset(0);
  PanelLayoutSet(3, 4, 1, 1, 15, 7);
  PanelTextsDefine(1, 1, 12, "            ");
  PanelFocusFieldSet(1, 1);
  ASSERT_EQ(ui::ScriptAppend("chars Hem width\nkey ENTER\n"), 0);
  int16_t panel = 0, item = 0;
  PanelsWait(0, &panel, &item);
  EXPECT_EQ(panel, 1);
  EXPECT_EQ(item, 1);
  const std::string text = TextOf(1, 1);
  EXPECT_EQ(text.substr(0, text.find_last_not_of(' ') + 1), "Hem width");
}

TEST_F(PanelWaitTest, APopupCoversItsWholePageAndAListWithoutPagesShowsNoEntries) {
  WindowOpen();
  // Three entries and a page of five slots downward: the page is fixed, so
  // the popup's frame covers five rows from the head's row.
  PanelsReset(0);
  PanelLayoutSet(2, 2, 205, 1, 15, 7);
  PanelDropListDefine(1, 1, 4, 6, "Size  S     M     L     ", nullptr);
  PanelOpenListSet(1);
  int16_t first = 0, slots = 0;
  EXPECT_EQ(PanelListPage(0, 1, &first, &slots), 1);
  EXPECT_EQ(slots, 5);
  EXPECT_EQ(PanelListPage(1, 1, &first, &slots), 1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(slots, 4);
  PanelListPopup(0, 0, 0);
  ui::DrawLogStart();
  PanelListPopup(3, 0, 0);
  std::vector<ui::DrawRecord> drawn = ui::DrawLogTake();
  ui::DrawLogStop();
  const ui::DrawRecord* frame = nullptr;
  for (const ui::DrawRecord& r : drawn)
    if (r.kind == ui::DrawKind::Rectangle && !r.brushNull && frame == nullptr) frame = &r;
  ASSERT_NE(frame, nullptr);
  const int fiveRows = (Cells(6, 2).bottom + 10) - (Cells(2, 2).top - 10);
  EXPECT_NEAR(frame->points[1].y - frame->points[0].y, fiveRows, 1);
  for (int16_t s = 0; s < 4; ++s)
    EXPECT_EQ(PanelListPopup(4, static_cast<int16_t>(2 + s), 3), s + 1);
  PanelSaveUnder(2, 2, 0, 0, 0, 0);

  // Page 2 of a list of seven entries on pages of three, then a list that
  // cannot be laid out in pages (two slots a page): it offers no entry,
  // nothing of the list before.
  PanelsReset(0);
  PanelLayoutSet(2, 2, 203, 1, 15, 7);
  PanelDropListDefine(1, 1, 8, 2, "h0e1e2e3e4e5e6e7", nullptr);
  PanelLayoutSet(2, 20, 202, 1, 15, 7);
  PanelDropListDefine(2, 1, 6, 2, "k0f1f2f3f4f5", nullptr);
  PanelOpenListSet(1);
  PanelListPopup(0, 0, 0);
  PanelListPopup(2, 0, 0);
  PanelOpenListSet(2);
  PanelListPopup(0, 0, 0);
  PanelListPopup(-3, 0, 0);
  for (int16_t row = 0; row < 12; ++row) EXPECT_EQ(PanelListPopup(4, row, 21), 0) << "row " << row;
}

}  // namespace
