// The size bars, the size usage counts and the rulers (see size_bar.h).
#include "shell/screens/size_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "display/draw_attrs.h"
#include "display/input/entry_box.h"
#include "display/input/input_wait.h"
#include "display/panels/panels.h"
#include "display/draw/screen_palette.h"
#include "display/draw/segment_batch.h"
#include "display/skin.h"
#include "display/views/store_listener.h"
#include "display/views/view.h"
#include "display/views/view_bridge.h"
#include "files/size_settings.h"
#include "grading/checks/grading_status.h"
#include "seams/seam_command.h"
#include "macros/variables/var_panel.h"
#include "messages/message_text.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "store/screen_services.h"
#include "store/files/work_file.h"
#include "display/draw/redraw_modes.h"
#include "display/views/world_screen_modes.h"
#include "display/panels/panel_origin_modes.h"
#include "display/views/sizes_show_modes.h"
#include "display/views/size_visible_modes.h"

namespace shell {

namespace {

// Bounds the sizes counted here, 1 to 100. The count arrays have one more place so that a size is
// its own index, and place 0 stays unused.
constexpr int16_t kSizes = 100;
// Longest label kept, in bytes without the closing zero; the arrays that hold labels add room for
// it.
constexpr int kLabelBytes = 16;
// Text at 0.7 cell widths (cells 12 pixels wide).
constexpr double kCharWidth = 0.7 * 12.0;
// Pixels left free between the groups of buttons. BarDraw uses four of them, and its width sum
// must match.
constexpr int16_t kGap = 4;
// Width of a tab in characters: 6 * 8.4 gives 50.4 pixels, which the button drawing rounds to 50.
constexpr int16_t kTabChars = 6;
constexpr int16_t kBarGrey = 7;

// The state behind all functions of the size bar. The counts decide the present lists, the present
// lists decide the tabs, and the rectangles in the bars decide what a click hits.
struct SizeBarState {
  // Elements by work file and size; the first index comes from FileIndex.
  int16_t counts[2][kSizes + 1] = {};
  // Only the first presentCount entries are valid. PresentBuild writes the list anew, so it must
  // run after a count reaches or leaves zero.
  int16_t present[2][kSizes] = {};  // sizes that occur, increasing
  int16_t presentCount[2] = {};
  // Indexed by view slot, not by window number. Slot 0 stands for no view and is never filled, so
  // looking it up yields an empty bar that no point can hit.
  SizeBarView bars[display::kViewSlotMax + 1];
  // The label button's text, then the left and the right arrow's.
  char labels[3][kLabelBytes + 1] = {};
  // Asked only by mode 3 of ViewSizeBarSet; the other ways to draw a bar do not look at it.
  bool active = false;
};

SizeBarState& Bar() {
  static SizeBarState state;
  return state;
}

// Work file 2 uses the second row, and any other number falls to the row of work file 1.
int16_t FileIndex(int16_t workFile) { return workFile == 2 ? 1 : 0; }

int16_t ViewFile(int16_t window) { return display::ViewWorkFile(4, 0, window) == 2 ? 2 : 1; }

// Rebuilds the file's present-size list from its counts; the current size
// always has a tab, and the view that is current shows it near the start.
void PresentBuild(int16_t file) {
  SizeBarState& s = Bar();
  const int16_t f = FileIndex(file);
  const int16_t current = display::DrawAttrsCurrent().size;
  const bool countCurrent = current >= 1 && current <= kSizes;
  // The current size is counted once too often during the build, so that it passes the zero test
  // even when no element has it. The count is taken back after the loop; a return in between would
  // leave it wrong.
  if (countCurrent) ++s.counts[f][current];
  s.presentCount[f] = 0;
  for (int16_t size = 1; size <= kSizes; ++size) {
    // A size needs both a count and a place in the size list, so even the current size gets no tab
    // while the list lacks it.
    if (s.counts[f][size] == 0 || display::SizeListFind(size) < 1) continue;
    s.present[f][s.presentCount[f]++] = size;
    if (size != current) continue;
    const display::ViewTable& t = display::ViewTableCurrent();
    const int16_t slot = t.currentSlot;
    // Puts the current size on the third tab: as the sixth present size it gives firstTab 4, and
    // tabs 4, 5, 6 follow. The result can be below 1 here, as BarDraw clamps it before use.
    if (slot >= 1 && slot <= display::kViewSlotMax && t.viewCount > 0)
      s.bars[slot].firstTab = static_cast<int16_t>(s.presentCount[f] - 2);
  }
  if (countCurrent) --s.counts[f][current];
}

bool BarUsable() {
  // The tabs are skin buttons: before the skin is loaded there is no bar.
  if (display::SkinBitmapCount() == 0) return false;
  // No bar is drawn or clicked while a panel or an entry box takes the input, or while the macro
  // mode is not 0.
  if (display::PanelInputActive() || display::EntryBoxMode() != 0) return false;
  if (store::MacroState().mode != 0) return false;
  return store::Environment().sizeBarShown == 1;
}

void RectSet(int16_t r[4], int left, int top, int right, int bottom) {
  r[0] = static_cast<int16_t>(left);
  r[1] = static_cast<int16_t>(top);
  r[2] = static_cast<int16_t>(right);
  r[3] = static_cast<int16_t>(bottom);
}

bool Inside(const int16_t r[4], const int16_t p[2]) {
  // All four edges belong to the rectangle. The width test keeps a cleared rectangle of zeros from
  // catching the point 0,0.
  return r[2] > r[0] && p[0] >= r[0] && p[0] <= r[2] && p[1] >= r[1] && p[1] <= r[3];
}

int LabelChars(int n, int most) {
  return std::min<int>(static_cast<int>(std::strlen(Bar().labels[n])), most);
}

// Erases what the bar covered when it was last drawn, and forgets it.
void BarErase(SizeBarView& bar) {
  if (bar.drawn[2] > bar.drawn[0])
    display::ScreenRectFill(bar.drawn[0], bar.drawn[1], bar.drawn[2], bar.drawn[3], 0);
  bar.drawn[0] = bar.drawn[1] = bar.drawn[2] = bar.drawn[3] = 0;
}

// Draws the bar of one window (slot) and records its rectangles.
int16_t BarDraw(int16_t window) {
  SizeBarState& s = Bar();
  // On this return the rectangles of the last drawing stay as they are.
  if (!BarUsable()) return 1;
  const display::ViewTable& t = display::ViewTableCurrent();
  const int16_t slot = display::ViewSlotOf(window);
  if (slot == 0) return 1;
  SizeBarView& bar = s.bars[slot];
  // The old bar goes before the new one is measured, since the new one may be narrower or not fit
  // at all.
  BarErase(bar);
  bar.tabCount = 0;
  // Clearing the rectangles keeps a bar that turns out too narrow below from answering clicks at
  // its old place.
  for (auto& b : bar.buttons) RectSet(b, 0, 0, 0, 0);
  const display::ViewRect& r = t.rect[slot];
  const int left = r.left + 1, top = r.top + 1, width = r.right - r.left - 2;
  const int bottom = top + kSizeBarHeight;
  const int label = LabelChars(0, 8), arrowL = LabelChars(1, 2), arrowR = LabelChars(2, 2);
  const double buttons = (label + arrowL + arrowR) * kCharWidth + 4 * kGap;
  const double tabWidth = kTabChars * kCharWidth;
  // Two tabs' width is kept free. With 600 pixels, a label of 6 characters and arrows of 2 each,
  // the buttons take 84 + 16 = 100, the remaining 500 hold 9 tabs of 50.4, and 7 are used.
  const int tabs = static_cast<int>((width - buttons) / tabWidth) - 2;
  if (tabs <= 0) return 0;
  bar.workFile = ViewFile(window);
  const int16_t f = FileIndex(bar.workFile);
  const int present = s.presentCount[f];
  // Keeps the last page full: with 10 present sizes and 7 tabs the start lies in 1 to 4. With
  // fewer sizes than tabs it is 1. PresentBuild and the arrow clicks rely on this and store
  // unchecked values.
  bar.firstTab =
      static_cast<int16_t>(std::clamp<int>(bar.firstTab, 1, std::max(1, present - tabs + 1)));
  int16_t origin[2] = {0, 0}, zero[2] = {0, 0};
  display::PanelOrigin(display::kOriginGet, origin);
  // The rectangles are already in window coordinates, so the panel origin is zero while the
  // buttons are drawn. The way from here to the end has no return, so the saved origin is put
  // back.
  display::PanelOrigin(display::kOriginSet, zero);
  int x = left + kGap;
  // Draws one button at x, records its rectangle and moves x to its right edge. Neighbouring tabs
  // therefore share an edge column, which Click gives to the left one.
  auto button = [&](int16_t rect[4], double chars, const char* text, int16_t type, int16_t state) {
    const int right = x + static_cast<int>(std::lround(chars * kCharWidth));
    RectSet(rect, x, top, right, bottom);
    display::SkinButtonDraw(type, state, rect[0], rect[1], rect[2], rect[3], text,
                            static_cast<int16_t>(std::strlen(text)));
    x = right;
  };
  char labelText[kLabelBytes + 3];
  std::snprintf(labelText, sizeof labelText, "%.*s  ", label, s.labels[0]);
  button(bar.buttons[0], label, labelText, 1, 0);
  x += kGap;
  button(bar.buttons[1], arrowL, s.labels[1], 1, 0);
  x += kGap;
  const int16_t saved = t.currentSlot;
  // The visibility test in the loop names no window, so the slot being drawn has to be the current
  // one until the tabs are done.
  display::ViewTableCurrent().currentSlot = slot;
  const int16_t current = display::DrawAttrsCurrent().size;
  // Stops at the end of the present list, so a file with few sizes gets a shorter bar and the
  // right arrow moves up to its last tab.
  for (int k = 0; k < tabs && bar.firstTab - 1 + k < present; ++k) {
    const int16_t size = s.present[f][bar.firstTab - 1 + k];
    char name[16] = {};
    display::SizeListName(2, display::SizeListFind(size), name);
    // A size without a name in the size table shows its number.
    if (std::strspn(name, " ") == std::strlen(name))
      std::snprintf(name, sizeof name, "%4d  ", size);
    const bool shown = display::ViewSizeVisible(display::kSizeShownSingle, 0, size) == 1;
    bar.tabSizes[bar.tabCount] = size;
    // Two separate signs: the button type tells whether the view shows the size, the state whether
    // it is the current drawing size.
    button(bar.tabRects[bar.tabCount], kTabChars, name, shown ? 1 : 0, size == current ? 1 : 0);
    ++bar.tabCount;
  }
  display::ViewTableCurrent().currentSlot = saved;
  x += kGap;
  button(bar.buttons[2], arrowR, s.labels[2], 1, 0);
  const int right = x + kGap;
  display::ScreenLineDraw(static_cast<int16_t>(left), static_cast<int16_t>(bottom + 1),
                          static_cast<int16_t>(right), static_cast<int16_t>(bottom + 1), kBarGrey);
  display::ScreenLineDraw(static_cast<int16_t>(right), static_cast<int16_t>(top),
                          static_cast<int16_t>(right), static_cast<int16_t>(bottom + 1), kBarGrey);
  // Reaches past the two grey lines so that BarErase removes them too. This rectangle also answers
  // SizeBarHit and the corner hook.
  RectSet(bar.drawn, left, top, right + 1, bottom + 2);
  display::PanelOrigin(display::kOriginSet, origin);
  return 0;
}

int16_t CurrentWindow() { return display::ViewWindowOfCurrentSlot(); }

// Every view that shows the file gets its bar again; the current view stays.
void BarsOfFileDraw(int16_t file) {
  const display::ViewTable& t = display::ViewTableCurrent();
  for (int16_t w = 1; w <= t.viewCount; ++w)
    if (ViewFile(w) == file) BarDraw(w);
}

// Recounts a work file from its index entries (kinds 1 to 89, sizes up to 100).
void Recount(int16_t file) {
  SizeBarState& s = Bar();
  const int16_t f = FileIndex(file);
  // A file that is not open keeps these zeros, which leaves the current size as the only candidate
  // for a tab.
  std::fill(std::begin(s.counts[f]), std::end(s.counts[f]), int16_t{0});
  if (store::WorkFileIsOpen(file)) {
    const int16_t count = store::WorkFileSlot(file).elementCount;
    // The test n > 0 ends the loop when the count is 32767 and the next step would turn n
    // negative.
    for (int16_t n = 1; n <= count && n > 0; ++n) {
      // The entry number is passed as a copy, so the lookup cannot disturb the loop variable.
      int16_t kind = 0, attrs[store::kAttrCount] = {}, page = 0, offset = 0, bytes = 0, number = n;
      if (store::ElementEntryLocate(file, store::kEntryRead, &kind, attrs, &page, &offset, &bytes,
                                    &number) != 0)
        continue;
      const int16_t size = attrs[store::kAttrSize];
      if (kind >= 1 && kind <= 89 && size >= 1 && size <= kSizes && s.counts[f][size] < 32767)
        ++s.counts[f][size];
    }
  }
  PresentBuild(file);
}

void ViewRedrawOne(int16_t window) {
  display::ViewRedraw(display::kRedrawAsIs, window, nullptr, 0.0f);
  display::StatusLineDraw();
}

// Shows exactly the sizes of the size list in the view.
void ShowSizeList(int16_t window) {
  const int16_t n = display::SizeListCount();
  for (int16_t k = 1; k <= n; ++k) {
    const int16_t size = display::SizeListEntry(k);
    // The first size replaces what the view showed and the rest are added: a list of 3, 5, 7 calls
    // mode 1 for 3, then mode 2 for 5 and 7. An empty list changes nothing.
    display::ViewSizesShow(k == 1 ? 1 : 2, window, size, size);
  }
}

// Applies the mode to a size and to its partner 100 higher, so 37 takes 137 with it; size 100 has
// no partner.
void ShowWithUpper(int16_t mode, int16_t window, int16_t size) {
  display::ViewSizesShow(mode, window, size, size);
  // Mode 1 replaces the sizes shown, so the partner must be added with mode 2 or it would drop the
  // size just set.
  if (size < kSizes) display::ViewSizesShow(mode == 1 ? 2 : mode, window, size + 100, size + 100);
}

void RebuildAndRedraw(int16_t window, int16_t file) {
  // The recount comes first because the present list is filtered through the size list, which the
  // callers have just rebuilt. The bar comes last, on top of the redrawn view.
  Recount(file);
  ViewRedrawOne(window);
  BarDraw(window);
}

// Mode 5 on the label or an arrow (arrow: -1 back, +1 forward, 0 the label).
int16_t Step(int16_t window, int16_t file, int arrow) {
  const int16_t mode = display::SizeListMode();
  if (mode == 0) return 1;
  const files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  if (arrow != 0) {
    // The sign of the list mode chooses the stride: with a group width of 4 and current size 10,
    // the right arrow goes to 14 in a positive mode and to 11 in a negative one. A width below 1
    // counts as 1.
    const int step = mode > 0 ? std::max<int>(t.groupWidth, 1) : 1;
    const int next = display::DrawAttrsCurrent().size + arrow * step;
    // A step out of the size table is refused before anything is changed.
    if (next < t.first || next > t.last) return 1;
    display::DrawSizeSet(static_cast<int16_t>(next));
    display::SizeListBuild(mode);
  } else {
    // The label flips the sign of the mode, switching between steps of a group and steps of one
    // size.
    display::SizeListBuild(static_cast<int16_t>(-mode));
  }
  ShowSizeList(window);
  RebuildAndRedraw(window, file);
  return 0;
}

int16_t Click(int16_t mode, const int16_t p[2]) {
  SizeBarState& s = Bar();
  if (!BarUsable()) return 1;
  const display::ViewTable& t = display::ViewTableCurrent();
  if (t.viewCount < 1) return 1;
  // The first hit decides. Buttons are tried before tabs, and the rectangles tested are those
  // BarDraw recorded last.
  for (int16_t w = 1; w <= t.viewCount; ++w) {
    SizeBarView& bar = s.bars[display::ViewSlotOf(w)];
    const int16_t file = bar.workFile == 2 ? 2 : 1;
    for (int b = 0; b < 3; ++b) {
      if (!Inside(bar.buttons[b], p)) continue;
      if (mode == 5) return Step(w, file, b == 0 ? 0 : b == 1 ? -1 : 1);
      if (b == 0) {
        if (mode == 3) {
          ShowSizeList(w);
        } else {
          const int16_t kept = display::SizeListMode();
          // Building with 0 also affects the list mode, so the old mode is put back; otherwise a
          // later mode 5 click would find 0 and be refused in Step.
          display::SizeListBuild(0);
          display::SizeListModeSet(kept);
          display::ViewSizesShow(display::kSizesShowOnly, w, 1, 255);
        }
        ViewRedrawOne(w);
        BarDraw(w);
        return 0;
      }
      // Turns by as many tabs as were drawn, at least one. With 10 sizes and 7 tabs, a right click
      // at 1 asks for 8 and BarDraw makes it 4; a left click then asks for -3 and gets 1.
      const int16_t page = std::max<int16_t>(bar.tabCount, 1);
      bar.firstTab = static_cast<int16_t>(bar.firstTab + (b == 1 ? -page : page));
      BarDraw(w);
      return 0;
    }
    for (int16_t k = 0; k < bar.tabCount; ++k) {
      if (!Inside(bar.tabRects[k], p)) continue;
      const int16_t size = bar.tabSizes[k];
      if (mode == 3) {
        ShowWithUpper(1, w, size);
        display::DrawSizeSet(size);
      } else if (mode == 4) {
        // The test below names no window, so the clicked view is made current first. Unlike in
        // BarDraw it stays current afterwards.
        display::ViewTableCurrent().currentSlot = display::ViewSlotOf(w);
        // A size already visible is taken out with mode 3, a hidden one is added with mode 2; the
        // drawing size does not change.
        ShowWithUpper(display::ViewSizeVisible(display::kSizeShownInView, 0, size) == 1 ? 3 : 2, w,
                      size);
      } else {
        display::DrawSizeSet(size);
        // As on the label, mode 5 on a tab flips the sign of the list mode, but here only the
        // clicked size is shown afterwards.
        display::SizeListBuild(static_cast<int16_t>(-display::SizeListMode()));
        display::ViewSizesShow(display::kSizesShowOnly, w, size, size);
        RebuildAndRedraw(w, file);
        return 0;
      }
      ViewRedrawOne(w);
      BarDraw(w);
      return 0;
    }
  }
  return 1;
}

}  // namespace

int16_t SizeUsageCount(int16_t mode, int16_t workFile, int16_t size) {
  if (size < 1 || size > kSizes || (workFile != 1 && workFile != 2)) return 1;
  SizeBarState& s = Bar();
  // A reference into the table, so the changes below are stored at once; both directions stop at
  // the limit instead of wrapping.
  int16_t& count = s.counts[FileIndex(workFile)][size];
  const int16_t before = count;
  if (mode == 1) {
    if (count < 32767) ++count;
  } else if (count > -32767) {
    --count;
  }
  bool rebuild = false;
  if (mode == 1) {
    // An element can bring a size the list does not know. The list is then built again first,
    // because PresentBuild leaves out sizes missing from it.
    if (display::SizeListFind(size) < 1) {
      display::SizeListBuild(files::SizeCodeTableCurrent().groupWidth);
      rebuild = true;
    }
    rebuild = rebuild || before == 0;
  } else {
    // Only the last element of a size changes the set of tabs: 2 to 1 draws nothing, 1 to 0
    // rebuilds. When adding, 0 to 1 does.
    rebuild = count == 0;
  }
  if (!rebuild) return 0;
  const int16_t current = display::ViewTableCurrent().currentSlot;
  PresentBuild(workFile);
  BarsOfFileDraw(workFile);
  display::ViewTableCurrent().currentSlot = current;
  return 1;
}

int32_t SizeUsageGet(int16_t workFile, int16_t size) {
  if (size < 1 || size > kSizes || (workFile != 1 && workFile != 2)) return 0;
  return Bar().counts[FileIndex(workFile)][size];
}

void SizeUsageEventCount(const store::ElementEvent& event) {
  using Kind = store::ElementEventKind;
  switch (event.kind) {
    case Kind::Stored:
    case Kind::Revived: SizeUsageCount(1, event.slot, event.size); break;
    case Kind::Deleted:
    case Kind::Retired: SizeUsageCount(2, event.slot, event.size); break;
    case Kind::Updated:
      // Only a change of size made in place moves a count. The old size then loses one and the new
      // one gains one, so the total stays the same.
      if (!event.inPlace || event.geometry || event.oldSize == event.size) break;
      SizeUsageCount(2, event.slot, event.oldSize);
      SizeUsageCount(1, event.slot, event.size);
      break;
    default: break;
  }
}

int16_t ViewSizeBarSet(int16_t mode) {
  SizeBarState& s = Bar();
  switch (mode) {
    case 0:
      s.active = true;
      // The bars are cleared before the recount, because the recount sets the current view's first
      // tab and clearing afterwards would lose it.
      ViewSizeBarRun(0, 0);
      ViewSizeBarRun(21, 0);
      break;
    case 1:
    case 2:
      s.active = mode == 1;
      macros::VarPanelDraw(mode == 1 ? 12 : 11);
      grading::GradingStatusDisplay(mode == 1 ? grading::kStatusShow : grading::kStatusHide);
      break;
    case 3: {
      const int16_t window = CurrentWindow();
      if (!s.active || window == 0) break;
      // The old bar goes first, so that it takes nothing of the rulers with it.
      if (store::Environment().sizeBarShown == 1 && BarUsable())
        BarErase(s.bars[display::ViewSlotOf(window)]);
      if (store::Environment().rulersShown == 1) {
        float box[4] = {}, scale = 0;
        // The rulers are drawn before the bar, so the bar lies on top where the two meet.
        if (display::ViewBoxAccess(display::kBoxRead, window, box, &scale) == 0) ViewRulerDraw(box);
      }
      if (store::Environment().sizeBarShown == 1) BarDraw(window);
      break;
    }
    case 4:
      Recount(1);
      if (CurrentWindow() != 0) BarDraw(CurrentWindow());
      break;
    default: break;
  }
  return 0;
}

int16_t ViewSizeBarRun(int16_t mode, int32_t point) {
  SizeBarState& s = Bar();
  // Each half is read as a signed number: 0x00140032 is x 50, y 20, and a half of 0xFFFF is -1.
  const int16_t p[2] = {static_cast<int16_t>(point & 0xFFFF),
                        static_cast<int16_t>((point >> 16) & 0xFFFF)};
  switch (mode) {
    case 0: {
      // At most 16 bytes of each line are kept and trailing blanks cut, since BarDraw measures the
      // buttons by the length of these texts.
      char lines[3][20] = {};
      messages::MessageLinesGet(messages::kCategoryGeneral, "qenvsize1", lines, 20);
      for (int k = 0; k < 3; ++k) {
        int n = 0;
        while (n < kLabelBytes && lines[k][n] != 0) ++n;
        while (n > 0 && lines[k][n - 1] == ' ') --n;
        std::memcpy(s.labels[k], lines[k], n);
        s.labels[k][n] = 0;
      }
      for (auto& b : s.bars) b = SizeBarView{};
      return 0;
    }
    case 1: return CurrentWindow() == 0 ? 1 : BarDraw(CurrentWindow());
    case 3:
    case 4:
    case 5: return Click(mode, p);
    case 6: {
      // Here the point is a window number, not a position.
      const int16_t slot = display::ViewSlotOf(static_cast<int16_t>(point));
      if (slot != 0) display::bridge::SizeBarForget(slot);
      return 0;
    }
    case 21:
    // The work file is the mode less 20. Only the counts and the list change; nothing is drawn.
    case 22: Recount(static_cast<int16_t>(mode - 20)); return 0;
    default: return 1;
  }
}

int16_t SizeBarHit(const int16_t point[2]) {
  const display::ViewTable& t = display::ViewTableCurrent();
  for (int16_t w = 1; w <= t.viewCount; ++w) {
    const SizeBarView& bar = Bar().bars[display::ViewSlotOf(w)];
    // Tests the whole covered rectangle, so the gaps between buttons count as well, where Click
    // would report no hit.
    if (Inside(bar.drawn, point)) return w;
  }
  return 0;
}

const SizeBarView& SizeBarOf(int16_t window) { return Bar().bars[display::ViewSlotOf(window)]; }

int16_t SizeBarPresent(int16_t workFile, int16_t* sizes) {
  const int16_t f = FileIndex(workFile);
  // The caller's array must hold up to 100 sizes, as no length is passed.
  std::copy(Bar().present[f], Bar().present[f] + Bar().presentCount[f], sizes);
  return Bar().presentCount[f];
}

void SizeBarHooksRegister(bool on) {
  // With on false the hooks stay empty and are handed over like that, which takes the earlier ones
  // away.
  display::bridge::SizeBarHooks hooks;
  if (on) {
    // Drops the covered rectangle without painting, so the next BarErase leaves that area alone.
    // The tab and button rectangles remain.
    hooks.forget = [](int16_t slot) {
      if (slot >= 1 && slot <= display::kViewSlotMax)
        std::fill(std::begin(Bar().bars[slot].drawn), std::end(Bar().bars[slot].drawn), 0);
    };
    hooks.corner = [](int16_t slot, int16_t corner[2]) {
      if (slot < 1 || slot > display::kViewSlotMax) return;
      const SizeBarView& bar = Bar().bars[slot];
      // Without a drawn bar the caller's corner keeps its value.
      if (bar.drawn[2] <= bar.drawn[0]) return;
      corner[0] = bar.drawn[2];
      corner[1] = bar.drawn[3];
    };
    hooks.drawn = [](int16_t window) {
      display::ViewTable& t = display::ViewTableCurrent();
      const int16_t slot = display::ViewSlotOf(window), saved = t.currentSlot;
      if (slot == 0) return;
      // Mode 3 works on the current view, so the window just drawn is made current for the two
      // calls and the former one put back.
      t.currentSlot = slot;
      seams::SeamWidthLabelsShow(2);
      ViewSizeBarSet(3);
      t.currentSlot = saved;
    };
  }
  display::bridge::SizeBarHooksSet(hooks);
}

void SizeBarReset() {
  // The labels are lost too, so ViewSizeBarSet with mode 0 must run before bars show them again.
  Bar() = SizeBarState{};
  store::PeriodicSave() = store::PeriodicSaveState{};
}

// ---- rulers ----------------------------------------------------------------

int RulerTicks(float edgeLength, float scale, bool inches, RulerTick* out, int max,
               float* stepOut) {
  const float step = inches ? 0.25f : 1.0f;
  // Counted in steps: in inches a medium tick falls on each whole inch and a wide one every 5,
  // otherwise every 5 and 10 units. The wide interval must be a multiple of the medium one, as it
  // is tested inside that case.
  const int medium = inches ? 4 : 5, longer = inches ? 20 : 10;
  // The scale is in units per pixel, so it grows as the view zooms out; labels go first, then
  // short ticks, then medium ones.
  const float mediumMax = inches ? 0.3f : 1.0f, shortMax = inches ? 0.08f : 0.3f,
              labelMax = inches ? 0.04f : 0.15f;
  if (stepOut != nullptr) *stepOut = step;
  // Written as negated comparisons so that a value that is not a number is refused too.
  if (!(scale > 0) || !(edgeLength > 0)) return 0;
  // The limit keeps the conversion to a whole number in range and bounds the loop, which can pass
  // many steps without storing a tick.
  const double steps = std::min<double>(edgeLength / step, 1e6);
  int n = 0;
  // Starts at 1, so the corner gets no tick. At scale 0.2 an edge of 12 units gives 12 ticks: 5
  // and 10 are 12 pixels long, 10 is also 2 wide, the rest are 8 long, and no label appears since
  // 0.2 is above 0.15.
  for (int32_t i = 1; i <= static_cast<int32_t>(steps) && n < max; ++i) {
    RulerTick tick;
    tick.step = i;
    if (i % medium == 0) {
      if (scale > mediumMax) continue;
      tick.length = 12;
      if (i % longer == 0) tick.width = 2;
      tick.label = scale <= labelMax;
    } else {
      if (scale > shortMax) continue;
      tick.length = 8;
    }
    out[n++] = tick;
  }
  return n;
}

void RulerLabelDraw(int16_t ruler, float x, float y, float distance) {
  char text[16];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(distance));
  geometry::PointF world{x, y};
  int16_t screen[2];
  display::ViewWorldToScreen(display::kWorldToPixels, &world, screen);
  int16_t w = 0, h = 0;
  display::ScreenTextExtent(text, static_cast<int16_t>(std::strlen(text)), &w, &h);
  // Ruler 1 centres the label above its point, ruler 2 to the right of it.
  const int16_t sx = ruler == 1 ? static_cast<int16_t>(screen[0] - w / 2) : screen[0];
  // Screen y grows downwards, so taking off the text height lifts the label above its point; half
  // the height centres it beside the left ruler's tick.
  const int16_t sy =
      ruler == 1 ? static_cast<int16_t>(screen[1] - h) : static_cast<int16_t>(screen[1] - h / 2);
  display::ScreenTextAt(text, static_cast<int16_t>(std::strlen(text)), sx, sy, 8);
}

void ViewRulerDraw(const float box[4]) {
  float scale = 0;
  // Only the scale is wanted from this read; the edges come from the caller's box.
  float unused[4] = {};
  const int16_t window = CurrentWindow();
  if (window == 0 || display::ViewBoxAccess(display::kBoxRead, window, unused, &scale) != 0) return;
  const bool inches = store::Environment().unitSystem == 1;
  // Static to keep the large table off the stack, and shared by both rulers, each of which is
  // drawn before the next one fills it.
  static RulerTick ticks[4096];
  const int16_t savedWidth = store::ScreenPenWidth();
  for (int ruler = 1; ruler <= 2; ++ruler) {
    const float length = ruler == 1 ? box[2] - box[0] : box[3] - box[1];
    float step = 1;
    const int n = RulerTicks(length, scale, inches, ticks, 4096, &step);
    for (int k = 0; k < n; ++k) {
      const RulerTick& tick = ticks[k];
      const float along = static_cast<float>(tick.step) * step;
      // Pixels times units per pixel: 12 pixels at scale 0.05 are 0.6 units, so ticks look equally
      // long at any zoom.
      const float size = tick.length * scale;
      geometry::PointF a{ruler == 1 ? box[0] + along : box[0],
                         ruler == 1 ? box[1] : box[1] + along};
      geometry::PointF b{ruler == 1 ? a.x : a.x + size, ruler == 1 ? a.y + size : a.y};
      int16_t sa[2], sb[2];
      display::ViewWorldToScreen(display::kWorldToPixels, &a, sa);
      display::ViewWorldToScreen(display::kWorldToPixels, &b, sb);
      store::ScreenPenWidthSet(tick.width);
      display::RubberBandPoint({sa[0], sa[1]}, {sb[0], sb[1]}, 8, 1);
      if (tick.label) {
        // A tenth of the tick's length beyond its end, so that the label does not touch it.
        const float at = 1.1f * size;
        RulerLabelDraw(static_cast<int16_t>(ruler), ruler == 1 ? a.x : a.x + at,
                       ruler == 1 ? a.y + at : a.y, along);
      }
    }
  }
  // The ticks changed the shared pen width, so later drawing gets its own back.
  store::ScreenPenWidthSet(savedWidth);
}

}  // namespace shell
