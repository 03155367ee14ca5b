// The toolbar (see toolbar.h): its fixed button table, the binding of each
// button to its command-table record, the layout in rows across the client
// width, the hover and press pictures and the tip box with the command's key.
//
// Calls up: display/panels/panels.h (save-under of the tip, panel interaction),
// display/draw/screen_palette.h (the tip's box and text).
#include "shell/commands/toolbar.h"

#include <cstdio>
#include <cstring>

#include "display/panels/panels.h"
#include "display/draw/screen_palette.h"
#include "platform/ui/window.h"
#include "shell/commands/command_table.h"
#include "shell/environment.h"
#include "shell/input/input_state.h"
#include "shell/main_window.h"
#include "shell/skin.h"
#include "display/views/save_under_modes.h"

namespace shell {

namespace {

namespace ui = platform::ui;

// Columns are bitmap number, then the page, group and item that CommandsBind matches against the
// command table. {6, 8, 17, 1} is picture 6 for the record with page 8, group 17, item 1. A first
// column of -1 is a gap. 127 is the one entry of set 1 (127 / 100), so it shows only after mode
// 12.
constexpr int16_t kTable[kToolbarTableRows][4] = {
    {-1, 0, 0, 0},   {6, 8, 17, 1},  {-1, 0, 0, 0},  {7, 1, 2, 1},    {8, 1, 5, 1},
    {9, 1, 7, 1},    {10, 1, 6, 6},  {-1, 0, 0, 0},  {11, 3, 10, 2},  {12, 3, 7, 2},
    {13, 8, 1, 17},  {14, 4, 1, 1},  {15, 8, 2, 14}, {16, 8, 2, 17},  {-1, 0, 0, 0},
    {17, 3, 2, 1},   {18, 3, 2, 11}, {19, 3, 3, 1},  {20, 3, 3, 11},  {21, 3, 4, 4},
    {22, 3, 4, 14},  {23, 3, 1, 3},  {-1, 0, 0, 0},  {24, 2, 5, 1},   {25, 2, 5, 4},
    {26, 2, 2, 1},   {27, 2, 2, 2},  {29, 0, 15, 9}, {30, 0, 14, 10}, {31, 0, 16, 1},
    {127, 11, 13, 1}};

constexpr int16_t kSeparatorAdvance = 9;  // trunc(30 x 0.3)
constexpr int16_t kHitInset = 6;          // trunc(30 x 0.2)
constexpr int16_t kMargin = 4;
constexpr int16_t kTipSlot = 10;
constexpr int kTipKeyMax = 12;
constexpr uint32_t kWmCommand = 273;

// Shared by creation, layout and pointer handling. hovered is the entry index plus one, so 0 can
// mean none. height is what the screen layout reads, and it has to return to 0 whenever the bar is
// hidden.
struct ToolbarState {
  ToolbarButton entries[kToolbarEntryMax];
  int count = 0;
  int16_t set = 0;
  int16_t shown = 0;
  int16_t hovered = 0;
  int16_t rows = 0;
  int16_t height = 0;
  int16_t quitId = 0;
};
ToolbarState& Bar() {
  static ToolbarState state;
  return state;
}

void BitmapName(int16_t state, int16_t number, char* out, int size) {
  ToolbarBitmapName("TB_Pattern", state, number, out, size);
}

// Draws into the rectangle left by the last layout, so LayoutAndDraw must have placed the button
// first. The state is remembered because Pointer compares it to avoid drawing the same picture
// again.
void ButtonDraw(ToolbarButton& b, int16_t state) {
  char name[kSkinNameMax + 12];
  BitmapName(state, b.bitmap, name, sizeof name);
  SkinBitmapShow(name, b.left, b.top, b.right, b.bottom);
  b.state = state;
}

// Walks the records once and gives each level 4 record to the first button with the same page,
// group and item. If two records match one button, the later one wins. Stopping at level 5 relies
// on no level 4 record following it. The limit of 10000 keeps every id at 19999 or below, inside
// an int16_t.
void CommandsBind() {
  const int32_t records = CommandTableRecordCount();
  for (int32_t n = 1; n < records && n < 10000; ++n) {
    CommandTableRecord r;
    if (CommandRecordRead(static_cast<int16_t>(n), r) != 0) break;
    if (r.level <= 3) continue;
    if (r.level >= 5) break;
    // The quit command is noted whether or not a button carries it, since mode 13 hands its id out
    // on its own.
    if (r.page == 9 && r.group == 0 && r.item == 0) Bar().quitId = static_cast<int16_t>(10000 + n);
    for (int i = 0; i < Bar().count; ++i) {
      ToolbarButton& b = Bar().entries[i];
      // Separators have page, group and item 0, so without the bitmap test a record of zeros could
      // bind to one.
      if (b.bitmap > 0 && b.page == r.page && b.group == r.group && b.item == r.item) {
        b.commandId = static_cast<int16_t>(10000 + n);
        break;
      }
    }
  }
}

// The state is cleared first, so a missing bitmap returns 1 with shown still 0 and mode 1 draws
// nothing.
int16_t Create() {
  Bar() = ToolbarState{};
  for (int i = 0; i < kToolbarTableRows; ++i) {
    ToolbarButton& b = Bar().entries[i];
    b.bitmap = kTable[i][0];
    b.page = kTable[i][1];
    b.group = kTable[i][2];
    b.item = kTable[i][3];
  }
  Bar().count = kToolbarTableRows;
  // Needs the entries and the count in place, because it searches only the first count entries.
  CommandsBind();
  for (const char* back : {"TB_Back_1", "TB_Back_2", "TB_Back_3"})
    if (SkinBitmapLoad(back) != 0) return 1;
  // Loads the three states of both sets at once, so switching sets loads nothing. The full number
  // goes into the name: entry 127 loads TB_Pattern_N_127, not 27.
  for (int16_t state = 0; state <= 2; ++state) {
    for (int i = 0; i < Bar().count; ++i) {
      if (Bar().entries[i].bitmap <= 0) continue;
      char name[kSkinNameMax + 12];
      BitmapName(state, Bar().entries[i].bitmap, name, sizeof name);
      if (SkinBitmapLoad(name) != 0) return 1;
    }
  }
  Bar().set = 0;
  Bar().shown = 1;
  Bar().hovered = 0;
  Bar().height = 0;
  display::PanelSaveUnder(display::kSaveUnderKeep, kTipSlot, 0, 0, 120, 50);
  display::PanelSaveUnder(display::kSaveUnderRestore, kTipSlot, 0, 0, 120, 50);
  return 0;
}

// A handle of 0 counts as usable, so the layout also runs before a main window exists.
bool WindowUsable() {
  const ui::Hwnd window = MainWindowHandle();
  return window == 0 || !ui::WindowIsMinimised(window);
}

// Places all buttons first, because the number of rows must be known before the background is
// drawn. Entries of the other set take no room and keep their old rectangles.
void LayoutAndDraw() {
  if (Environment().toolbarShown != 1 || Bar().shown != 1 || !WindowUsable()) return;
  const int16_t width = ScreenMetricsCurrent().clientWidth;
  const int limit = width - kMargin;
  int x = kMargin;
  int y = 0;
  int16_t rows = 1;
  for (int i = 0; i < Bar().count; ++i) {
    ToolbarButton& b = Bar().entries[i];
    const int16_t picture = ToolbarPictureOf(b.bitmap);
    if (picture == 0) continue;
    if (picture == -1) {
      x += kSeparatorAdvance;
      continue;
    }
    // With a client width of 100 the limit is 96: buttons land at x 4, 34 and 64, and the fourth
    // would end at 124, so it starts the next row at x 4, y 30.
    if (x + kToolbarButtonSize > limit) {
      x = kMargin;
      y += kToolbarButtonSize;
      ++rows;
    }
    b.left = static_cast<int16_t>(x);
    b.top = static_cast<int16_t>(y);
    b.right = static_cast<int16_t>(x + kToolbarButtonSize);
    b.bottom = static_cast<int16_t>(y + kToolbarButtonSize);
    x += kToolbarButtonSize;
  }
  for (int16_t r = 0; r < rows; ++r) {
    const int16_t top = static_cast<int16_t>(r * kToolbarButtonSize);
    SkinThreePartDraw(0, 0, 0, top, width, static_cast<int16_t>(top + kToolbarButtonSize),
                      "TB_Back_1", 4, kToolbarButtonSize, "TB_Back_2", 0, kToolbarButtonSize,
                      "TB_Back_3", 4, kToolbarButtonSize);
  }
  // The pictures go on after the background strips, which would otherwise cover them. Every button
  // returns to state 0, in step with hovered being cleared below.
  for (int i = 0; i < Bar().count; ++i) {
    ToolbarButton& b = Bar().entries[i];
    if (ToolbarPictureOf(b.bitmap) > 0) ButtonDraw(b, 0);
  }
  Bar().rows = rows;
  Bar().shown = 1;
  Bar().hovered = 0;
  Bar().height = static_cast<int16_t>(rows * kToolbarButtonSize);
}

void TipRemove() { display::PanelSaveUnder(display::kSaveUnderRestore, kTipSlot, 0, 0, 0, 0); }

// Ids of 10000 or less mean no record was bound, so no tip appears. Otherwise the remainder is the
// record number: 10012 reads record 12.
void TipShow(const ToolbarButton& b) {
  CommandTableRecord record;
  if (b.commandId <= 10000 ||
      CommandRecordRead(static_cast<int16_t>(b.commandId % 10000), record) != 0)
    return;
  char key[kTipKeyMax + 1] = {};
  // The tip shows the key up to its first space or zero byte, at most 12 characters, so any text
  // after a space is left out.
  int16_t length = 0;
  while (length < kTipKeyMax && length < record.keyLength && length < kCommandKeyMax &&
         record.key[length] != ' ' && record.key[length] != 0) {
    key[length] = record.key[length];
    ++length;
  }
  int16_t width = 0, height = 0;
  display::ScreenTextExtent(key, length, &width, &height);
  const int16_t clientWidth = ScreenMetricsCurrent().clientWidth;
  int left = b.left;
  const int top = b.top + static_cast<int>(1.5 * ScreenMetricsCurrent().cellHeight);
  int right = left + width + 4;
  const int bottom = top + height + 4;
  if (left < 0) {
    right += 1 - left;
    left = 1;
  }
  // Moves the tip left without changing its width: left 90 and right 130 in a client width of 100
  // become 59 and 99.
  if (right > clientWidth) {
    left -= right - (clientWidth - 1);
    right = clientWidth - 1;
  }
  auto s = [](int v) { return static_cast<int16_t>(v); };
  // The pixels must be saved before the box is painted, or TipRemove would put the box itself
  // back.
  display::PanelSaveUnder(display::kSaveUnderKeep, kTipSlot, s(left), s(top), s(right), s(bottom));
  display::ScreenRectFill(s(left), s(top), s(right), s(bottom), -4);
  display::ScreenRectFrame(s(left), s(top), s(right), s(bottom), -2);
  display::ScreenTextAt(key, length, s(left + 2), s(top + 2), -2);
}

bool PointerAccepted() {
  return Environment().toolbarShown == 1 && Bar().shown == 1 && !display::PanelInputActive();
}

void Pointer(int16_t mode, int16_t x, int16_t y) {
  if (!PointerAccepted()) return;
  int hit = 0;
  for (int i = 0; i < Bar().count && hit == 0; ++i) {
    const ToolbarButton& b = Bar().entries[i];
    if (ToolbarPictureOf(b.bitmap) <= 0) continue;
    // The outer 6 pixels of a button do not react. A button from x 4 to 34 answers from 10 to 28,
    // both included.
    if (x >= b.left + kHitInset && x <= b.right - kHitInset && y >= b.top + kHitInset &&
        y <= b.bottom - kHitInset)
      hit = i + 1;
  }
  if (hit == 0) {
    if (Bar().hovered != 0) {
      ButtonDraw(Bar().entries[Bar().hovered - 1], 0);
      TipRemove();
    }
    return;
  }
  ToolbarButton& b = Bar().entries[hit - 1];
  const int16_t state = mode == 4 ? 1 : 2;
  // Moves within a button already drawn in this state end here, which avoids redrawing the picture
  // and tip for every mouse message.
  if (hit == Bar().hovered && b.state == state) return;
  // The old tip goes before the new picture is drawn, since restoring its saved pixels afterwards
  // could paint over that picture where they overlap.
  if (Bar().hovered != 0) TipRemove();
  Bar().hovered = static_cast<int16_t>(hit);
  ButtonDraw(b, state);
  if (mode == 4) {
    const ui::Hwnd window = MainWindowHandle();
    // The id is widened as unsigned so the upper word stays 0, which with a last parameter of 0 is
    // how a menu choice arrives in a command message.
    if (window != 0)
      ui::MessagePost(window, kWmCommand,
                      static_cast<std::uintptr_t>(static_cast<uint16_t>(b.commandId)), 0);
  } else {
    TipShow(b);
  }
}

}  // namespace

int16_t ToolbarRun(int16_t mode, int16_t x, int16_t y) {
  switch (mode) {
    case 0: return Create();
    case 1: LayoutAndDraw(); return 0;
    case 2:
      Bar().shown = 0;
      Bar().height = 0;
      return 0;
    case 3:
      Bar().shown = 1;
      LayoutAndDraw();
      return 0;
    case 4:
    case 5: Pointer(mode, x, y); return 0;
    case 11:
    case 12:
      // Mode 11 gives set 0 and mode 12 gives set 1. The new layout may have a different number of
      // rows, and so a different height.
      Bar().set = static_cast<int16_t>(mode % 10 - 1);
      LayoutAndDraw();
      return 0;
    case 13: return Bar().quitId;
    case -1:
      // Shut-down: the skin that holds the pictures is freed next, and a
      // late repaint must not draw from it.
      Bar().shown = 0;
      Bar().height = 0;
      return 0;
    default: return 0;
  }
}

// With set 0 shown, 6 gives 6 and 127 gives 0; with set 1 shown, 127 gives 27 and 6 gives 0.
// Separators count as set 0, so set 1 has no gaps.
int16_t ToolbarPictureOf(int16_t bitmap) {
  const int n = bitmap < 0 ? -bitmap : bitmap;
  const int set = bitmap == -1 ? 0 : n / 100;
  if (set != Bar().set) return 0;
  if (bitmap == -1) return -1;
  return static_cast<int16_t>(n % 100);
}

void ToolbarBitmapName(const char* base, int16_t state, int16_t number, char* out, int size) {
  const char* word = state == 1 ? "_D_" : state == 2 ? "_O_" : "_N_";
  std::snprintf(out, static_cast<size_t>(size), "%s%s%d", base, word, number);
}

int16_t ToolbarHeight() { return Bar().height; }
int16_t ToolbarShown() { return Bar().shown; }
int16_t ToolbarSet() { return Bar().set; }
int16_t ToolbarRows() { return Bar().rows; }
int16_t ToolbarHovered() { return Bar().hovered; }
int ToolbarEntryCount() { return Bar().count; }
const ToolbarButton& ToolbarEntry(int index) {
  // Returned for an index out of range, so the caller always gets a valid reference, here to an
  // entry of zeros.
  static const ToolbarButton none;
  return index >= 0 && index < Bar().count ? Bar().entries[index] : none;
}

void ToolbarReset() { Bar() = ToolbarState{}; }

}  // namespace shell
