// Frames put on pages and taken off by hand: picked on a page or in the work
// view, dragged with the pointer (turned by keys on the way) and dropped on
// a page, back on the work view or where they were; two pages side by side;
// the layout of one size copied to other sizes; frames taken off by pick.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/draw_pass_modes.h"
#include "display/input/drag_feedback_modes.h"
#include "display/input/drag_input.h"
#include "display/draw/element_draw.h"
#include "display/input/input_state.h"
#include "display/panels/panels.h"
#include "display/input/pick.h"
#include "display/views/sizes_show_modes.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "display/views/window_list_modes.h"
#include "files/size_settings.h"
#include "geometry/element_extent.h"
#include "geometry/line_eq.h"
#include "geometry/transform_kinds.h"
#include "geometry/values/value_access.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "plot/layout/plot_layout.h"
#include "plot/layout/plot_layout_edit.h"
#include "plot/plot_screen.h"
#include "plot/plot_screen_parts.h"
#include "plot/layout/plot_work.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/operation_input.h"
#include "store/screen_services.h"

namespace plot {

namespace {

using geometry::PointF;
using namespace screenparts;
namespace ui = platform::ui;

// The page each view shows (index by window number; 0 is the work view).
struct ViewPages {
  // A value of 0 means that the view shows no page but the work view, so the code below tests page
  // > 0 before it goes to a page list.
  int16_t page[3] = {0, 0, 0};
};
ViewPages gViews;

// A frame bigger than this is dragged as its outline only.
constexpr int16_t kDragElementsMax = 500;
// Where the pointer is put before each pick (client pixels).
constexpr int16_t kPickCursorX = 250, kPickCursorY = 370;
// The picks ask for one point at a time that the right button may decline:
// an empty answer ends them.
constexpr int16_t kPointOrEnd = -1;
// The colour a dropped entry is drawn in on its page.
constexpr int16_t kDroppedColour = 4;
// Element kinds left out of the drag image: arcs, kind 8 and kinds 32 on
// (texts, marks, pictures), which cost much and say little while dragging.
constexpr int16_t kKindNotDragged = 8;

void Prompt(const char* key) {
  const std::string text = Line(key, 1, 80);
  store::PromptTextShow(text.c_str());
}

int MessageShow(const std::string& text, const std::string& caption, unsigned icon) {
  return store::Input().MessageBoxShow(text.c_str(), caption.c_str(), ui::MB_OK | icon);
}

// Boxes run xmin, ymin, xmax, ymax, so entries 0 and 2 are the x pair and 1 and 3 the y pair.
PointF Centre(const float box[4]) { return {(box[0] + box[2]) / 2, (box[1] + box[3]) / 2}; }

// The corners of box turned by angle degrees about its centre and moved so
// that its centre lies on to, in order round the box.
void TurnedCorners(const float box[4], int16_t angle, PointF to, PointF corners[4]) {
  // Each corner is taken relative to the centre, turned, then added to the target. For box 0,0,4,2
  // turned by 90 about its centre onto (10,10), the first corner has offset (-2,-1), which turns
  // to (1,-2) and lands on (11,8).
  const PointF c = Centre(box);
  const double a = angle * M_PI / 180.0, ca = std::cos(a), sa = std::sin(a);
  const float xs[4] = {box[0], box[2], box[2], box[0]}, ys[4] = {box[1], box[1], box[3], box[3]};
  for (int k = 0; k < 4; ++k) {
    const double dx = xs[k] - c.x, dy = ys[k] - c.y;
    corners[k] = {static_cast<float>(to.x + dx * ca - dy * sa),
                  static_cast<float>(to.y + dx * sa + dy * ca)};
  }
}

// The box of box turned by angle degrees about its centre and moved so that
// its centre lies on to.
void TurnedBox(const float box[4], int16_t angle, PointF to, float out[4]) {
  // The result is the upright box round the turned corners, so it matches the frame only at
  // multiples of 90 degrees. A 4 by 2 box at 90 becomes 2 by 4; at 45 both sides grow to about
  // 4.24.
  PointF corners[4];
  TurnedCorners(box, angle, to, corners);
  geometry::BoundBox b;
  geometry::BoxExtend(2, reinterpret_cast<const float*>(corners), 4, &b);
  out[0] = b.xmin;
  out[1] = b.ymin;
  out[2] = b.xmax;
  out[3] = b.ymax;
}

// The window under a client pixel, 0 when none.
int16_t WindowAt(int16_t x, int16_t y) {
  int16_t point[2] = {x, y}, window = 0, found = 0;
  // A failed call and a point over no window both give 0, so callers need only one test.
  if (display::ViewWindowManage(display::kWindowAtPoint, &window, point, &found) != 0) return 0;
  return found != 0 ? window : int16_t{0};
}

int16_t EntryCount(int16_t page) {
  int16_t count = 0;
  // The count comes back through the item argument; the entry is there only to fill the signature.
  // A page number out of range makes the access fail and counts as empty.
  PlotPageEntry entry;
  if (PlotPageListAccess(kPageCount, page, count, entry) != 0) return 0;
  return count;
}

// A frame picked for a drag: from a page entry or from the work view.
struct Picked {
  // For a frame from a page both records are filled: entry holds its place and turn on the page,
  // frame the unturned original in the work file. For one from the work view only frame, size and
  // item are filled, and page and index stay 0.
  int16_t view = 0;
  int16_t page = 0;   // 0: picked in the work view
  int16_t index = 0;  // the entry on its page
  PlotPageEntry entry;
  int16_t size = 0, item = 0;
  PlotWorkItem frame;
};

// The point pick: true with a frame, false when the user ended the picks.
bool PickFrame(int16_t mode, Picked& got) {
  // The loop goes round until a point hits a usable frame or the user gives an empty answer. A
  // point outside the views beeps; a point that hits nothing is asked for again without a sound.
  for (;;) {
    ui::CursorPosSet(
        ui::ClientToScreen(store::ScreenWindow(), ui::Point{kPickCursorX, kPickCursorY}));
    const store::ValueHandle v = store::Input().Point(Line("plmove1", 1, 80).c_str(), kPointOrEnd);
    if (store::ValueIsEmpty(v)) return false;
    int16_t view = 0, position[2] = {};
    display::ValuePositionGet(v, view, position);
    PointF p;
    if (view < 1 || view > 2 || display::ViewSlotOf(view) == 0 || !geometry::ValuePointGet(v, p)) {
      store::Beep(1);
      continue;
    }
    // Cleared on every round, so that nothing found by an earlier pick that failed halfway is
    // carried into this one.
    got = Picked{};
    got.view = view;
    got.page = PlotViewPage(view);
    if (got.page > 0) {
      // kPageFind takes the point from the first two box values and overwrites the whole entry
      // with the one it finds, so the point must be set afresh for each search.
      got.entry.box[0] = p.x;
      got.entry.box[1] = p.y;
      if (PlotPageListAccess(kPageFind, got.page, got.index, got.entry) != 0) continue;
      got.size = got.entry.size;
      got.item = got.entry.item;
      // The entry only names the frame by size and item; the drag needs the frame's own box and
      // element run, which are in the work file.
      if (PlotWorkFileAccess(kWorkRead, got.size, got.item, got.frame) != 0) continue;
      // The entry is redrawn with colour 0 while it is being dragged, but stays in the page list
      // until Drop changes it. This is why a cancelled drag needs no more than a redraw.
      PlotPageItemDraw(got.page, got.index, 0, view);
      return true;
    }
    // Frames can be taken from the work view only in kMovePlace; in the two-page mode a view
    // without a page is simply asked again.
    if (mode != kMovePlace) continue;
    got.frame.box[0] = p.x;
    got.frame.box[1] = p.y;
    // Only frames in the free state are found, so a frame already placed on a page cannot be
    // picked from the work view a second time.
    if (PlotWorkFileAccess(kWorkFindFree, got.size, got.item, got.frame) != 0) continue;
    return true;
  }
}

// Puts a picked page entry back as it was (a cancelled or refused drop).
void PickedRestore(const Picked& got) {
  // A frame from the work view was not redrawn when it was picked, so there is nothing to put back
  // for it.
  if (got.page > 0) PlotPageItemDraw(got.page, got.index, -1, got.view);
}

void FrameStateSet(int16_t size, int16_t item, int16_t state) {
  // The record is read first and only its state replaced, so the box and the element run survive
  // the write. The redraw comes last because PlotWorkDraw chooses the colour from the stored
  // state.
  PlotWorkItem frame;
  if (PlotWorkFileAccess(kWorkRead, size, item, frame) != 0) return;
  frame.state = state;
  PlotWorkFileAccess(kWorkWrite, size, item, frame);
  PlotWorkDraw(size, item, 1);
}

// The drop of a picked frame turned by angle at world point at of view.
void Drop(const Picked& got, int16_t view, PointF at, int16_t angle) {
  PlotPageEntry placed;
  // The box is always built from the unturned frame and the total angle, not from the entry's
  // previous box. Turning the previous upright box again would make it grow with every oblique
  // turn.
  TurnedBox(got.frame.box, angle, at, placed.box);
  placed.angle = angle;
  placed.size = got.size;
  placed.item = got.item;
  if (view == got.view) {
    if (got.page == 0) return;  // the work view onto itself: nothing changes
    // The list access takes the index by reference, while got is const, so a copy is passed.
    int16_t index = got.index;
    PlotPageListAccess(kPageWrite, got.page, index, placed);
    PlotPageItemDraw(got.page, index, kDroppedColour, view);
    return;
  }
  // Page 0 here means the drop is on the work view. The room on the target page is tested before
  // the source entry is removed or a state is changed, so a refused drop leaves all the lists as
  // they were.
  const int16_t page = PlotViewPage(view);
  if (page > 0 && EntryCount(page) >= kPlotPageEntries) {
    // A full page cannot take the entry: the frame would be marked placed
    // on no page, never plotted and never picked again.
    MessageShow(Line("plmove4", 1, 80), Line("plmove4", 2, 80), ui::MB_ICONEXCLAMATION);
    PickedRestore(got);
    return;
  }
  if (got.page > 0) {
    int16_t index = got.index;
    // Removal moves the later entries of the source page down by one, so got.index no longer names
    // this frame afterwards. The frame's state is left alone, as it goes from one page to another
    // and stays placed.
    PlotPageListAccess(kPageRemove, got.page, index, placed);
  } else {
    // Marking the frame placed is what makes kWorkFindFree pass over it in later picks.
    FrameStateSet(got.size, got.item, kFramePlaced);
  }
  if (page == 0) {
    // The entry has already left its page above, so only the frame itself remains to be released.
    PlotFrameUnplace(got.size, got.item);
    return;
  }
  int16_t index = 0;
  // The append returns the new entry's number in index, which the draw on the next line depends
  // on.
  PlotPageListAccess(kPageAppend, page, index, placed);
  PlotPageItemDraw(page, index, kDroppedColour, view);
}

// Turns of the drag keys: Space +90, Enter -90, Backspace +5, Ctrl+E -5.
int16_t KeyTurn(char c) {
  // The result 0 means that the key is no turn key; PickAndDrag then leaves the image untouched.
  switch (c) {
    case ' ': return 90;
    case '\r': return -90;
    case 8: return 5;
    case 5: return -5;
    default: return 0;
  }
}

// One pick and drag; false when the user ended the picks.
bool PickAndDrag(int16_t mode) {
  Picked got;
  // False comes only from here. A drop and a cancelled drag both return true, so the callers'
  // while loops go straight on to the next pick.
  if (!PickFrame(mode, got)) return false;
  Prompt("plmove2");
  // Two points steer the drag: centre is the middle of the frame in its original coordinates and
  // stays fixed as the pivot, while cursor is where that middle is to appear and follows the
  // pointer.
  const PointF centre = Centre(got.frame.box);
  // A frame from a page starts with the turn it already has, so the keys add to it; one from the
  // work view starts unturned.
  int16_t angle = got.page > 0 ? got.entry.angle : int16_t{0};
  int16_t view = got.view;
  display::ViewSelect(view);
  // The first image lies exactly over the picked frame, before the pointer has given any position.
  PointF cursor = got.page > 0 ? Centre(got.entry.box) : centre;
  PlotDragDraw(kDragShow, view, centre, cursor, angle, got.frame);
  bool shown = true;
  for (;;) {
    display::DragInput in;
    // A failed read is treated as the right button. The drag then ends with the entry restored
    // instead of looping on input that does not come.
    if (!display::DragInputNext(in)) in.kind = display::DragInput::kRight;
    if (in.kind == display::DragInput::kView) continue;
    if (in.kind == display::DragInput::kKey) {
      const int16_t turn = KeyTurn(in.character);
      if (turn == 0) continue;
      // The erase must come before the next show, because PlotDragDraw keeps one recorded outline
      // and a show starts a new one.
      if (shown) PlotDragDraw(kDragErase, view, centre, cursor, angle, got.frame);
      // The sum is not reduced to a full circle: five presses of Space from 0 give 450, whose sine
      // and cosine are those of 90.
      angle = static_cast<int16_t>(angle + turn);
      PlotDragDraw(kDragShow, view, centre, cursor, angle, got.frame);
      shown = true;
      continue;
    }
    // From here on no outline is on the screen, so both ways out, the cancel and the drop, leave
    // no drag image behind.
    if (shown) PlotDragDraw(kDragErase, view, centre, cursor, angle, got.frame);
    shown = false;
    if (in.kind == display::DragInput::kRight) {
      PickedRestore(got);
      return true;
    }
    const int16_t under = WindowAt(in.x, in.y);
    // Outside views 1 and 2 the view and cursor keep their last values, and the image is shown
    // again at the last good place.
    if (under == 1 || under == 2) {
      view = under;
      // DragCursorWorld is given client pixels but no view, so the view under the pointer has to
      // be selected before the call.
      display::ViewSelect(view);
      cursor = display::DragCursorWorld(in.x, in.y);
    }
    if (in.kind == display::DragInput::kLeft) {
      // A click outside both views does not end the drag; it beeps and the image comes back below.
      if (under != 1 && under != 2) {
        store::Beep(1);
      } else {
        Drop(got, view, cursor, angle);
        return true;
      }
    }
    PlotDragDraw(kDragShow, view, centre, cursor, angle, got.frame);
    shown = true;
  }
}

// ---- two pages side by side ----------------------------------------------------

enum TwoPagePanel : int16_t {
  // The panel number in an answer tells both the button and the view it belongs to: names ending
  // in 1 serve view 1, those ending in 2 serve view 2. TwoPagesRun relies on that pairing.
  kTFrames = 2,
  kTTabs1 = 3,
  kTTabs2 = 4,
  kTBack1 = 5,
  kTOn1 = 6,
  kTBack2 = 7,
  kTOn2 = 8,
  kTAdd1 = 9,
  kTRemove1 = 10,
  kTAdd2 = 11,
  kTRemove2 = 12,
  kTCommands = 13,
};

// The index here is the view number less one, while gViews.page is indexed by the view number
// itself. A group of 2 puts pages 21 to 30 on the tabs.
struct TwoPages {
  int16_t group[2] = {0, 0};  // the first tab of each view's ten, less one, over ten
};

// The whole panel is rebuilt from the page state, gViews and t, so it holds no state of its own
// and must be built again after each change.
void TwoPagePanelBuild(const TwoPages& t) {
  const PlotPageState& pages = PlotPages();
  display::PanelsReset(0);
  const auto& m = display::ScreenMetricsCurrent();
  display::PanelPlace(kSaveSlot, 0, 0, PanelWidthPixels(),
                      static_cast<int16_t>(kPanelRows * m.cellHeight), nullptr, 0, 3, 1);
  int16_t none = 0;
  Item(kTFrames, 1, 1, Line("plgamn5", 2, 16), 16);
  int16_t frames[1] = {PlotFrameDisplay()};
  display::PanelChoicesDefine(kTFrames, display::kPanelToggle, -1, 0, nullptr, frames);
  for (int16_t v = 0; v < 2; ++v) {
    const int16_t top = static_cast<int16_t>(3 + v * 6);
    const int16_t tabs = v == 0 ? kTTabs1 : kTTabs2;
    // Ten tabs stand in two rows of five. Page 17 in group 1 has k = 6, which for view 1 (top 3)
    // gives row 5, column 6. Numbers past the last page get a tab too; TwoPagesRun answers those
    // with a beep.
    for (int16_t k = 0; k < 10; ++k) {
      const int page = t.group[v] * 10 + k + 1;
      char tab[8];
      messages::MessageFormat(tab, sizeof tab, "%3d", "d", page);
      Item(tabs, static_cast<int16_t>(top + 1 + k / 5), static_cast<int16_t>(1 + (k % 5) * 5), tab,
           4);
    }
    const int16_t shown = gViews.page[v + 1];
    // The lit tab counts from 1 within the ten, and 0 lights none. With page 17 shown, group 1
    // gives 7 and group 0 gives 0, since the page is then not among the tabs.
    int16_t chosen[1] = {static_cast<int16_t>(
        shown > t.group[v] * 10 && shown <= t.group[v] * 10 + 10 ? shown - t.group[v] * 10 : 0)};
    display::PanelChoicesDefine(tabs, display::kPanelButton, -1, 0, nullptr, chosen);
    Item(v == 0 ? kTBack1 : kTBack2, top, 1, "<< ", 3);
    Item(v == 0 ? kTOn1 : kTOn2, top, 5, " >>", 3);
    // The add button is left out at the upper page limit and the remove button at the lower one,
    // so neither can be pressed there.
    if (pages.pageCount < kPlotPagesMax)
      Item(v == 0 ? kTAdd1 : kTAdd2, top, 9, Line("plgamn11", 1, 8), 8);
    if (pages.pageCount > kPlotPagesMin)
      Item(v == 0 ? kTRemove1 : kTRemove2, top, 18, Line("plgamn11", 2, 8), 8);
  }
  for (int16_t p : {kTBack1, kTOn1, kTBack2, kTOn2, kTAdd1, kTRemove1, kTAdd2, kTRemove2})
    display::PanelChoicesDefine(p, display::kPanelButton, -1, 0, nullptr, &none);
  // Item 1 starts the picks and item 2 leaves the screen; TwoPagesRun reads the answers in this
  // order.
  for (int16_t k = 0; k < 2; ++k)
    Item(kTCommands, 16, static_cast<int16_t>(1 + k * 12), Line("plmove3", k + 1, 10), 11);
  display::PanelChoicesDefine(kTCommands, display::kPanelButton, -1, 0, nullptr, &none);
  Label(0, 1, Line("plgamn5", 1, 16));
  display::PanelChoicesDefine(kPanelLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
}

// The pages of the two views kept within the page count and apart.
void TwoPagesKeep() {
  const int16_t count = static_cast<int16_t>(PlotPages().pageCount);
  // The clamp comes first, so that the comparison below works on existing pages. With five pages,
  // both views on 5 leave the second on 4, and both on 3 leave it on 4.
  for (int16_t v = 1; v <= 2; ++v) gViews.page[v] = std::clamp<int16_t>(gViews.page[v], 1, count);
  if (gViews.page[1] == gViews.page[2])
    gViews.page[2] =
        static_cast<int16_t>(gViews.page[1] < count ? gViews.page[1] + 1 : gViews.page[1] - 1);
}

void TwoPagesDraw() {
  PlotScreenViews(kViewsTwoPages);
  for (int16_t v = 1; v <= 2; ++v) PlotPageItemDraw(gViews.page[v], 0, -1, v);
}

// The page in view v's removed; the views' pages follow those that moved.
void TwoPagesRemove(int16_t v) {
  // PlotPageRemove takes no page number and works on the current page, so the page to be removed
  // is made current for the call. If it returns false, the earlier current page is put back and
  // the views stay as they are.
  PlotPageState& pages = PlotPages();
  const int16_t kept = pages.currentPage;
  const int16_t removed = gViews.page[v];
  pages.currentPage = removed;
  if (!PlotPageRemove()) {
    pages.currentPage = kept;
    return;
  }
  // Pages behind the removed one have moved down by one, so current page 5 becomes 4 when page 3
  // goes. A current page before it keeps its number.
  pages.currentPage = kept > removed ? static_cast<int16_t>(kept - 1) : kept;
  // The view whose page was removed keeps the number and so shows the page that moved into it.
  // With views on 3 and 4 and page 3 removed, both come to 3 and TwoPagesKeep moves the second on
  // to 4, if there is one.
  for (int16_t w = 1; w <= 2; ++w)
    if (gViews.page[w] > removed) --gViews.page[w];
  TwoPagesKeep();
}

void TwoPagesRun() {
  const PlotPageState& pages = PlotPages();
  const int16_t current = pages.currentPage;
  gViews.page[1] = current;
  // The second view takes the next page, or the one before when the next would fall into another
  // ten or past the end. Current page 4 pairs with 5, but 10 pairs with 9, so one group of tabs
  // covers both.
  const bool endsGroup = current % 10 == 0 || current == pages.pageCount;
  gViews.page[2] = static_cast<int16_t>(endsGroup ? current - 1 : current + 1);
  TwoPagesKeep();
  TwoPages t;
  // Pages count from 1, hence the less one before dividing: page 10 gives group 0, page 11 gives
  // group 1.
  for (int16_t v = 0; v < 2; ++v) t.group[v] = static_cast<int16_t>((gViews.page[v + 1] - 1) / 10);
  for (;;) {
    // Views and panel are drawn anew on every round, because nearly every answer below changes the
    // pages shown, the tabs or the page count.
    TwoPagesDraw();
    TwoPagePanelBuild(t);
    int16_t panel = 0, item = 0;
    display::ValueCommandCode(1);
    const store::ValueHandle value = display::PanelsWait(kSaveSlot, &panel, &item);
    // The code is fetched after the wait and before ValueCommandCode(0); keep the three calls in
    // this order.
    const int16_t code =
        store::ValueIsEmpty(value) ? int16_t{0} : display::ValueCommandCode(2, value);
    display::ValueCommandCode(0);
    if (code != 0) {
      store::Input().CommandRun(code, nullptr);
      continue;
    }
    if (panel == 0 && item == 0) break;
    // Turns the panel into a view index of 0 or 1. The frame toggle and the commands also come out
    // as 1, but their cases do not use it.
    const int16_t v = panel == kTTabs1 || panel == kTBack1 || panel == kTOn1 || panel == kTAdd1 ||
                              panel == kTRemove1
                          ? 0
                          : 1;
    switch (panel) {
      case kTFrames: PlotFrameDisplayToggle(); break;
      case kTTabs1:
      case kTTabs2: {
        const int page = t.group[v] * 10 + item;
        // Index 2 - v is the other view: 2 for v = 0 and 1 for v = 1. Refusing its page keeps the
        // two views apart without a call to TwoPagesKeep.
        if (page < 1 || page > pages.pageCount || page == gViews.page[2 - v]) {
          store::Beep(1);  // a page already shown in the other view
          break;
        }
        gViews.page[v + 1] = static_cast<int16_t>(page);
        break;
      }
      case kTBack1:
      case kTBack2:
        // The arrows change only which ten pages are on the tabs; the page shown in the view
        // stays.
        if (t.group[v] > 0) --t.group[v];
        break;
      case kTOn1:
      case kTOn2:
        // The next ten must hold at least one page. With 25 pages, group 1 may move on (20 < 25)
        // and group 2 may not (30 > 25); with exactly 20 pages, group 1 is the last.
        if ((t.group[v] + 1) * 10 < pages.pageCount) ++t.group[v];
        break;
      case kTAdd1:
      case kTAdd2: PlotPageAdd(); break;
      case kTRemove1:
      case kTRemove2: TwoPagesRemove(static_cast<int16_t>(v + 1)); break;
      case kTCommands:
        if (item == 1) {
          // The work is all in the condition: picks follow one another until the user declines.
          // The next round of the outer loop then redraws both pages.
          while (PickAndDrag(kMoveTwoPages)) {}
          store::PromptTextShow(nullptr);
          break;
        }
        return;
      default: break;
    }
  }
}

// ---- the size chooser ------------------------------------------------------------

int16_t gChooserFirst = 0;  // the first size the grid showed last time

enum ChooserPanel : int16_t { kCSizes = 1, kCScroll = 2, kCAnswers = 3 };
constexpr int16_t kChooserCells = 9;

std::string SizeLabel(int16_t size) {
  // At most six characters are read, so a name that fills its field without a closing zero is
  // handled as well.
  const char* n = files::SizeCodeTableCurrent().names[size - 1];
  std::string name(n, strnlen(n, 6));
  // A size whose name is empty or all blanks is labelled with its number.
  if (name.find_first_not_of(' ') == std::string::npos) name = std::to_string(size);
  // The name is centred in seven columns, with any odd blank on the right: "38" gets (7 - 2) / 2 =
  // 2 blanks before it and 3 behind.
  const size_t left = (7 - std::min<size_t>(7, name.size())) / 2;
  std::string cell(left, ' ');
  cell += name;
  cell.resize(7, ' ');
  return cell;
}

}  // namespace

int16_t PlotViewPage(int16_t view) {
  // The test keeps the index within the array; other view numbers get the same answer as a view
  // without a page.
  if (view < 1 || view > 2) return 0;
  return gViews.page[view];
}

void PlotViewPagesSet(int16_t page1, int16_t page2) {
  gViews.page[1] = page1;
  gViews.page[2] = page2;
}

void PlotDragDraw(int16_t show, int16_t view, PointF centre, PointF cursor, int16_t angle,
                  const PlotWorkItem& frame) {
  display::ViewSelect(view);
  display::DrawModeSet(display::kDrawIntoView);
  // Erasing uses the outline recorded by the last show, so cursor, angle and frame play no part in
  // it. The record is emptied afterwards.
  if (show == kDragErase) {
    display::DragFeedback(display::kDragOutlineDraw, nullptr);
    display::DragFeedback(display::kDragOutlineEmpty, nullptr);
    return;
  }
  // This must be a copy, as DrawAttrsCurrent gives access to the live attributes; they are set
  // back from it at the end.
  const store::DrawAttrs kept = store::DrawAttrsCurrent();
  display::DragFeedback(display::kDragOutlineStart, nullptr);
  store::ElementScratchBuffers sc;
  // The angle travels in degrees in the x of a point, the form that the kTurnMoveByAngle call
  // below is given.
  const PointF turn{static_cast<float>(angle), 0};
  if (frame.count > kDragElementsMax) {
    PointF p[4];
    TurnedCorners(frame.box, angle, cursor, p);
    for (int k = 0; k < 4; ++k) {
      // The scratch record is used again for each side, so its first ten values are cleared before
      // the two end points go in.
      std::fill(sc.rec, sc.rec + 10, 0.0f);
      sc.rec[0] = p[k].x;
      sc.rec[1] = p[k].y;
      // The remainder closes the outline: side 3 runs from corner 3 back to corner 0.
      sc.rec[2] = p[(k + 1) % 4].x;
      sc.rec[3] = p[(k + 1) % 4].y;
      sc.aux[0] = 0;
      display::ElementDraw(store::kKindLine, sc.rec, sc.aux);
    }
  } else {
    for (int16_t k = 1; k <= frame.count; ++k) {
      // Frames do not hold their elements but a run in the pointer list, starting at first and
      // count long; k picks the k-th of it. An entry or element that cannot be read is left out
      // and the rest is still drawn.
      int16_t element = 0, first = frame.first;
      if (PlotWorkPointerAccess(kPointerRead, element, k, first) != 0) continue;
      int16_t kind = 0;
      if (store::ElementGet(PlotSourceFile(), element, &kind, sc.attrs, sc.extent, sc.rec,
                            sc.aux) != 0)
        continue;
      if (kind < 1 || kind == store::kKindArc || kind == kKindNotDragged ||
          kind >= store::kKindText)
        continue;
      // The points are turned and moved in the scratch record only, which is filled anew for each
      // element; the element in the source file keeps its place.
      geometry::ElementPointsTransform(geometry::kTransformTurnMove, geometry::kTurnMoveByAngle,
                                       centre, cursor, turn, PointF{}, kind,
                                       reinterpret_cast<PointF*>(sc.rec), sc.aux[0]);
      display::ElementDraw(kind, sc.rec, sc.aux);
    }
  }
  display::DragFeedback(display::kDragOutlineClose, nullptr);
  display::DragFeedback(display::kDragOutlineDraw, nullptr);
  store::DrawAttrsCurrent() = kept;
}

void PlotLayoutMove(int16_t mode) {
  if (mode == kMoveTwoPages) {
    TwoPagesRun();
    return;
  }
  // View 1 takes the current page and view 2 the work view. PickFrame and Drop find out through
  // these settings whether they deal with a page, so they must be set before the first pick.
  PlotViewPagesSet(PlotPages().currentPage, 0);
  while (PickAndDrag(kMovePlace)) {}
  store::PromptTextShow(nullptr);
}

int16_t PlotSizeChoose(int16_t* chosen) {
  // The caller's chosen array has one entry per size, at index size - 1. The result is 0 when the
  // choice is accepted and 1 when it is given up. The array is updated in both cases, so the
  // result has to be tested before it is used.
  const files::SizeCodeTable& table = files::SizeCodeTableCurrent();
  const int16_t first = std::clamp<int16_t>(table.first, 1, files::kSizeCount);
  const int16_t last = std::clamp<int16_t>(table.last, first, files::kSizeCount);
  // With sizes 30 to 50 the grid shows 9 cells and can start at 42 at the latest. With 30 to 33 it
  // shows 4 and top equals first, so scrolling has no effect.
  const int16_t shown = std::min<int16_t>(kChooserCells, static_cast<int16_t>(last - first + 1));
  const int16_t top = static_cast<int16_t>(last - shown + 1);
  // Zero means that the chooser has not been used yet. The current size then lands in the third
  // cell, for example 40 with the grid starting at 38, unless the clamp below moves it.
  if (gChooserFirst == 0) gChooserFirst = static_cast<int16_t>(store::DrawAttrsCurrent().size - 2);
  const std::string title = Line("plsize1", 1, 80, messages::kCategoryExchange);
  const std::string one[2] = {Line("cksize3", 2, 80, messages::kCategorySizeCheck),
                              Line("cksize3", 3, 80, messages::kCategorySizeCheck)};
  const std::string page[2] = {Line("ckfname4", 2, 80, messages::kCategorySizeCheck),
                               Line("ckfname4", 3, 80, messages::kCategorySizeCheck)};
  const std::string answers[2] = {Line("ckpich7", 1, 80, messages::kCategorySizeCheck),
                                  Line("ckpich7", 2, 80, messages::kCategorySizeCheck)};
  for (;;) {
    // One clamp at the head of the loop serves the first start as well as every scroll step, so
    // the steps below need no limits of their own.
    gChooserFirst = std::clamp<int16_t>(gChooserFirst, first, top);
    display::PanelsReset(0);
    const auto& m = display::ScreenMetricsCurrent();
    display::PanelPlace(kSaveSlot, 0, 0, static_cast<int16_t>(30 * m.cellWidth),
                        static_cast<int16_t>(9 * m.cellHeight), title.c_str(),
                        static_cast<int16_t>(title.size()), 2, 2);
    int16_t flags[kChooserCells] = {};
    for (int16_t k = 0; k < shown; ++k) {
      const int16_t size = static_cast<int16_t>(gChooserFirst + k);
      // Three cells to a row: k = 5 stands in row 2, column 20.
      Item(kCSizes, static_cast<int16_t>(1 + k / 3), static_cast<int16_t>(2 + (k % 3) * 9),
           SizeLabel(size), 7);
      flags[k] = chosen[size - 1] != 0 ? 1 : 0;
    }
    display::PanelChoicesDefine(kCSizes, display::kPanelToggle, -1, 0, nullptr, flags);
    const std::string scroll[4] = {page[0], one[0], one[1], page[1]};
    for (int16_t k = 0; k < 4; ++k)
      Item(kCScroll, 5, static_cast<int16_t>(2 + k * 6), scroll[k], 3);
    int16_t none = 0;
    display::PanelChoicesDefine(kCScroll, display::kPanelButton, -1, 0, nullptr, &none);
    for (int16_t k = 0; k < 2; ++k)
      Item(kCAnswers, 7, static_cast<int16_t>(2 + k * 13), answers[k], 11);
    display::PanelChoicesDefine(kCAnswers, display::kPanelButton, -1, 0, nullptr, &none);
    int16_t panel = 0, item = 0;
    display::PanelsWait(kSaveSlot, &panel, &item);
    display::ValueCommandCode(0);
    int16_t got[kChooserCells] = {}, count = 0, changed = 0;
    // The toggles are taken over for every answer, scrolling included, or marks set since the last
    // round would be lost. This must happen before gChooserFirst changes, since it says which
    // sizes the cells stand for.
    if (display::PanelValuesGet(kCSizes, got, &count, &changed) == 0)
      for (int16_t k = 0; k < count && k < shown; ++k)
        chosen[gChooserFirst + k - 1] = got[k] != 0 ? 1 : 0;
    display::PanelSaveUnder(2, kSaveSlot, 0, 0, 0, 0);
    if (panel == kCAnswers) return item == 1 ? int16_t{0} : int16_t{1};
    if (panel == kCScroll) {
      // The steps follow the order of the labels in scroll: a page back, one back, one on, a page
      // on.
      static constexpr int16_t kStep[4] = {-kChooserCells, -1, 1, kChooserCells};
      if (item >= 1 && item <= 4)
        gChooserFirst = static_cast<int16_t>(gChooserFirst + kStep[item - 1]);
      continue;
    }
    if (panel == kCSizes) continue;
    return 1;  // Escape or the right button
  }
}

void PlotLayoutSameForSizes() {
  // The first pass only reads: it lists the pages that hold entries and checks that all entries
  // are of one size. Nothing has been changed yet when a mixed layout makes it return.
  PlotPageState& pages = PlotPages();
  const int16_t current = pages.currentPage;
  int16_t entrySize = 0;
  std::vector<int16_t> listed;
  for (int16_t page = 1; page <= pages.pageCount; ++page) {
    const int16_t count = EntryCount(page);
    if (count > 0) listed.push_back(page);
    for (int16_t i = 1; i <= count; ++i) {
      PlotPageEntry entry;
      int16_t at = i;
      if (PlotPageListAccess(kPageRead, page, at, entry) != 0) continue;
      if (entrySize == 0) entrySize = entry.size;
      if (entry.size != entrySize) {
        MessageShow(Line("plsame1", 1, 80), Line("plsame1", 2, 80), ui::MB_ICONEXCLAMATION);
        return;
      }
    }
  }
  if (listed.empty()) return;
  int16_t chosen[files::kSizeCount] = {};
  // The size of the existing layout starts as chosen in the grid. It is skipped when copying, so
  // it makes no difference whether the user leaves it on.
  if (entrySize >= 1 && entrySize <= files::kSizeCount) chosen[entrySize - 1] = 1;
  if (PlotSizeChoose(chosen) != 0) return;
  const files::SizeCodeTable& table = files::SizeCodeTableCurrent();
  const int16_t first = std::clamp<int16_t>(table.first, 1, files::kSizeCount);
  const int16_t last = std::clamp<int16_t>(table.last, first, files::kSizeCount);
  // Copies start behind the last page that holds entries, so empty pages at the end are filled
  // first. With entries on pages 1 to 3 of 5, the first copy goes to page 4, and the page count
  // rises only from page 6 on.
  int16_t highest = listed.back();
  const auto n = static_cast<int16_t>(listed.size());
  for (int16_t s = first; s <= last; ++s) {
    if (chosen[s - 1] == 0 || s == entrySize) continue;
    display::ViewSizesShow(display::kSizesShowOnly, 2, s, s);
    // Room is tested for all n pages of a size together, so a size is not begun unless all its
    // pages fit. The copies made for earlier sizes stay.
    if (highest + n > kPlotPagesMax) {
      MessageShow(Line("plsame2", 2, 80), Line("plsame2", 1, 80), ui::MB_ICONEXCLAMATION);
      break;
    }
    for (const int16_t from : listed) {
      const auto to = static_cast<int16_t>(++highest);
      if (pages.pageCount < to) pages.pageCount = to;
      const int16_t count = EntryCount(from);
      for (int16_t i = 1; i <= count; ++i) {
        PlotPageEntry entry;
        int16_t at = i;
        if (PlotPageListAccess(kPageRead, from, at, entry) != 0) continue;
        PlotWorkItem base, frame;
        int16_t baseSize = entry.size, baseItem = entry.item;
        if (PlotWorkFileAccess(kWorkRead, baseSize, baseItem, base) != 0) continue;
        const PointF c = Centre(base.box);
        // The frame for the new size is the one lying under the middle of the original frame, so
        // the match depends on the frames of both sizes covering the same spot in the work view.
        frame.box[0] = c.x;
        frame.box[1] = c.y;
        int16_t size = s, item = 0;
        // An empty group answers 0 with item 0, hence the second test. An entry without a
        // counterpart is left out and the others are still copied.
        if (PlotWorkFileAccess(kWorkFindInGroup, size, item, frame) != 0 || item == 0) continue;
        frame.state = kFramePlaced;
        PlotWorkFileAccess(kWorkWrite, size, item, frame);
        PlotPageEntry copy;
        // The copy keeps the centre and turn of the original entry but takes its extent from its
        // own frame. A 60 by 20 frame at 90 degrees with centre (100,50) gets the box 90,20 to
        // 110,80.
        TurnedBox(frame.box, entry.angle, Centre(entry.box), copy.box);
        copy.angle = entry.angle;
        copy.size = s;
        copy.item = item;
        int16_t index = 0;
        PlotPageListAccess(kPageAppend, to, index, copy);
      }
    }
  }
  pages.currentPage = current;
}

void PlotPageDeleteByPick() {
  PlotViewPagesSet(PlotPages().currentPage, 0);
  for (;;) {
    const store::ValueHandle v = store::Input().Point(Line("pldel1", 1, 80).c_str(), kPointOrEnd);
    if (store::ValueIsEmpty(v)) break;
    int16_t view = 0, position[2] = {};
    display::ValuePositionGet(v, view, position);
    PointF p;
    if (view < 1 || view > 2 || !geometry::ValuePointGet(v, p)) {
      store::Beep(1);
      continue;
    }
    // The page number decides what is searched: the entries of the page, or, with 0, the frames of
    // the work view.
    const int16_t page = PlotViewPage(view);
    if (page > 0) {
      PlotPageEntry entry;
      entry.box[0] = p.x;
      entry.box[1] = p.y;
      int16_t index = 0;
      if (PlotPageListAccess(kPageFind, page, index, entry) != 0) continue;
      // Drawing needs the entry while index still names it. After the removal the next entry has
      // moved into that index, so the removal comes last.
      PlotPageItemDraw(page, index, 0, view);
      PlotFrameUnplace(entry.size, entry.item);
      PlotPageListAccess(kPageRemove, page, index, entry);
      continue;
    }
    PlotWorkItem frame;
    frame.box[0] = p.x;
    frame.box[1] = p.y;
    int16_t size = 0, item = 0;
    // Frames in any state are found here, so a placed frame can also be released by picking it in
    // the work view.
    if (PlotWorkFileAccess(kWorkFindAny, size, item, frame) == 0) PlotFrameUnplace(size, item);
  }
  store::PromptTextShow(nullptr);
}

}  // namespace plot
