// Where the three side windows of easy-order grading stand.
#include "easyorder/windows/easy_grade_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/input/input_state.h"
#include "display/draw/screen_palette.h"
#include "display/draw/redraw_modes.h"
#include "display/views/view.h"
#include "display/views/window_list_modes.h"
#include "easyorder/windows/easy_grade_buttons.h"
#include "easyorder/windows/easy_grade_editor.h"
#include "easyorder/easy_grade_state.h"
#include "easyorder/windows/easy_grade_table.h"
#include "easyorder/easy_grade_text.h"
#include "easyorder/windows/easy_grade_windows.h"
#include "platform/ui/window.h"
#include "store/screen_services.h"

namespace easyorder {

namespace ui = platform::ui;

namespace {

// Places the side windows around the drawing and gives the drawing's view the area left over.
// EasyGradeWindowsShow settles the layout for the given mode, creates the windows when none are
// recorded, hides them, moves in those the layout uses and passes the plan to ViewsArrange.
// EasyGradeLayoutPlanMake is plain arithmetic in client pixels, so the owner's screen origin is
// added when a window is moved. The state from EasyGradeStateGet carries sideWindows, layout and
// savedViewBox from one call to the next.
constexpr int kMargin = 8;

// The captions of "egdialog1": the editor; the button bar and its two
// sets; the value table and its check box.
void Create() {
  EasyGradeState& s = EasyGradeStateGet();
  const ui::Hwnd owner = store::ScreenWindow();
  // Returning here leaves sideWindows at 0, so the next showing tries to create the windows again.
  if (owner == 0 || !ui::WindowExists(owner)) return;
  EasyGradeWindowsInit(owner);
  const ui::Hgdi font = display::ScreenFontHandle(0);
  // The cast reads ruleLines as consecutive slots of kRuleSlotBytes, so an element of that table
  // must keep exactly this size.
  EasyGradeEditorCreate(EasyGradeLine("egdialog1", 1),
                        reinterpret_cast<EasyGradeRuleText>(s.ruleLines.data()),
                        static_cast<int>(s.ruleLines.size()), font);
  EasyGradeButtonBarCreate(EasyGradeLine("egdialog1", 2), EasyGradeLine("egdialog1", 3),
                           EasyGradeLine("egdialog1", 4));
  EasyGradeTableCreate(EasyGradeLine("egdialog1", 5), EasyGradeLine("egdialog1", 6),
                       s.variables.data(), static_cast<int>(s.variables.size()), font);
  s.sideWindows = 1;
}

// Runs on every placing, not just at creation, so windows made earlier also take up a changed
// screen font.
void FontsApply() {
  const ui::Hgdi font = display::ScreenFontHandle(0);
  EasyGradeTableFontSet(font);
  EasyGradeEditorFontSet(font);
}

void HideAll() {
  EasyGradeButtonBarShow(0);
  EasyGradeEditorShow(0);
  EasyGradeTableShow(0);
}

// The drawing gets one view window over the area left, showing the saved
// box (mode 2, when one is saved) or the box it showed.
void ViewsArrange(int16_t mode, const EasyGradeLayoutPlan& plan) {
  EasyGradeState& s = EasyGradeStateGet();
  float box[4] = {};
  float scale = 0;
  // Only the first value tells whether a box is saved: 0 differs from -9999.9 by far more than
  // 0.001 and counts as saved, while kViewBoxNone itself does not.
  const bool restoring =
      mode == kWindowsShow && std::fabs(s.savedViewBox[0] - kViewBoxNone) >= 0.001f;
  float current[4] = {};
  display::ViewBoxAccess(display::kBoxRead, 1, current, &scale);
  std::memcpy(box, restoring ? s.savedViewBox.data() : current, sizeof box);
  // Restoring is false in this mode, so box holds what view 1 shows now, and that is what a later
  // kWindowsShow brings back.
  if (mode == kWindowsHide) std::memcpy(s.savedViewBox.data(), box, sizeof box);
  int16_t window = 1, found = 0;
  int16_t rect[4] = {static_cast<int16_t>(plan.drawLeft), static_cast<int16_t>(plan.drawTop),
                     static_cast<int16_t>(plan.drawRight), static_cast<int16_t>(plan.drawBottom)};
  // One view over that very area showing the box asked for already: it
  // stays as it is (fitting its box again could move it by a pixel).
  int16_t now[4] = {};
  bool same = true;
  for (int i = 0; i < 4; ++i) same = same && std::fabs(box[i] - current[i]) < 0.001f;
  // The view's rectangle is read only when the box matches and there is a single view. All three
  // conditions must hold to skip the rebuild; a changed rectangle alone is enough to go on.
  if (same && display::ViewTableCurrent().viewCount == 1 &&
      display::ViewWindowManage(display::kWindowRectGet, &window, now, &found) == 0 &&
      std::equal(now, now + 4, rect)) {
    return;
  }
  // The old views are dropped before the new one is added, which leaves a single view over the
  // planned area. The scale passed on below is the one read from view 1, even with a restored box.
  display::ViewTableCurrent().viewCount = 0;
  display::ViewWindowRedraw(0);
  window = 0;
  if (display::ViewWindowManage(display::kWindowAdd, &window, rect, &found) != 0) return;
  display::ViewBoxAccess(display::kBoxSet, window, box, &scale);
  display::ViewRedraw(display::kRedrawAsIs, window, nullptr, 0);
}

}  // namespace

// Example: width 1000, height 700, frameHeight 30, lineHeight 20, sizeFactor 1 and drawingTop 50
// give r 700, top 70, bottom 692, mid 381 and x 181. With kLayoutAll the table is 292 by 311 at
// (700, 70), the editor has the same size at (700, 381), the bar is 173 wide from 8, and the
// drawing spans 189 to 692 across and 58 to 692 down.
EasyGradeLayoutPlan EasyGradeLayoutPlanMake(int16_t layout, bool hidden, int width, int height,
                                            int frameHeight, int lineHeight, float sizeFactor,
                                            int drawingTop) {
  EasyGradeLayoutPlan p;
  const int m = kMargin;
  const int r = static_cast<int>(static_cast<float>(width) * 0.7f);
  const int top = frameHeight + 2 * lineHeight;
  const int bottom = height - m;
  // The table ends where the editor begins, so no gap opens between them; with an odd height the
  // extra pixel goes to the editor.
  const int mid = (top + bottom) / 2;
  const int x = static_cast<int>(3.0f * sizeFactor + 170.0f + static_cast<float>(m));
  if (!hidden && (layout == kLayoutAll || layout == kLayoutEditorOnly)) {
    p.tableLeft = r;
    p.tableTop = top;
    p.tableWidth = (width - m) - r;
    p.tableHeight = mid - top;
    p.editorLeft = r;
    p.editorTop = mid;
    p.editorWidth = p.tableWidth;
    p.editorHeight = bottom - mid;
  }
  if (!hidden && layout == kLayoutAll) {
    p.barLeft = m;
    p.barTop = top;
    p.barWidth = x - m;
    p.barHeight = bottom - top;
  }
  p.drawTop = drawingTop + m;
  p.drawBottom = bottom;
  // When hidden, the drawing spans the whole width less a margin on each side, 8 to 992 for a
  // width of 1000. The window rectangles then stay zero.
  if (hidden || layout == kLayoutNone) {
    p.drawLeft = m;
    p.drawRight = width - m;
  } else if (layout == kLayoutAll) {
    p.drawLeft = x + m;
    if (p.drawLeft < 170) p.drawLeft += 18;
    p.drawRight = r - m;
  } else {
    p.drawLeft = m;
    p.drawRight = r - m;
  }
  return p;
}

int16_t EasyGradeWindowsShow(int16_t mode, int16_t value) {
  EasyGradeState& s = EasyGradeStateGet();
  switch (mode) {
    case kWindowsForget:
      s.sideWindows = 0;
      s.layout = kLayoutNone;
      return 0;
    case kWindowsDestroy:
      EasyGradeButtonBarDestroy();
      EasyGradeEditorDestroy();
      EasyGradeTableDestroy();
      s.sideWindows = 0;
      s.layout = kLayoutNone;
      return 0;
    case kWindowsLayoutSet: s.layout = value; break;
    case kWindowsShow: break;
    case kWindowsHide:
      // With no windows recorded nothing is hidden, and the saved view box is not overwritten.
      if (s.sideWindows == 0) return 0;
      break;
    case kWindowsShowSome:
      if (s.layout == kLayoutNone) s.layout = kLayoutEditorOnly;
      break;
    default: return 0;
  }
  if (s.sideWindows == 0) Create();
  FontsApply();

  const ui::Hwnd owner = store::ScreenWindow();
  const display::ScreenMetrics& metrics = display::ScreenMetricsCurrent();
  const ui::Rect frame = ui::WindowFrameRect(owner);
  const ui::Rect client = ui::WindowClientRect(owner);
  // Hiding leaves s.layout as it is, so a later kWindowsShow returns to the same arrangement.
  const bool hidden = mode == kWindowsHide;
  // The layout height is the bottom of the views' area, so that the drawing
  // keeps the rows of the prompt and status lines below it.
  EasyGradeLayoutPlan plan = EasyGradeLayoutPlanMake(
      s.layout, hidden, metrics.clientWidth, metrics.drawBottom, frame.Height() - client.Height(),
      static_cast<int>(metrics.cellHeight), metrics.interfaceScale, metrics.drawTop);
  // Everything is hidden first so that a window the new layout does not use disappears, such as
  // the bar on going from kLayoutAll to kLayoutEditorOnly.
  HideAll();
  const ui::Point origin = ui::ClientToScreen(owner, ui::Point{0, 0});
  if (!hidden && (s.layout == kLayoutAll || s.layout == kLayoutEditorOnly)) {
    EasyGradeTableMove(origin.x + plan.tableLeft, origin.y + plan.tableTop, plan.tableWidth,
                       plan.tableHeight);
    EasyGradeEditorMove(origin.x + plan.editorLeft, origin.y + plan.editorTop, plan.editorWidth,
                        plan.editorHeight);
  }
  if (!hidden && s.layout == kLayoutAll) {
    EasyGradeButtonBarMove(origin.x + plan.barLeft, origin.y + plan.barTop, plan.barWidth,
                           plan.barHeight);
    // The bar keeps whole columns of buttons: the drawing starts at its edge.
    ui::Rect bar;
    EasyGradeButtonBarRect(&bar);
    if (bar.Width() > 0) {
      // The bar's rectangle is in screen pixels, hence the subtraction. A right edge at client 150
      // gives 158, which is below 170 and becomes 176. This must come before ViewsArrange, which
      // reads plan.drawLeft; an empty rectangle keeps the planned edge.
      plan.drawLeft = bar.right - origin.x + kMargin;
      if (plan.drawLeft < 170) plan.drawLeft += 18;
    }
  }
  ViewsArrange(mode, plan);
  // The keys stay with the drawing (the windows take them when clicked).
  ui::FocusSet(owner);
  return 0;
}

// The reset comes first because both refreshes load from the state it renews; the other way round
// they would show the old contents.
int16_t EasyGradeRestart() {
  EasyGradeReset(kResetAll);
  EasyGradeTableRefresh();
  EasyGradeEditorRefresh();
  EasyGradeWindowsShow(kWindowsShow, 0);
  return 0;
}

}  // namespace easyorder
