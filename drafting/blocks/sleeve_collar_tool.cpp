// The live-form tools' shared frame; see sleeve_collar_tool.h.
#include "drafting/blocks/sleeve_collar_tool.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/input/input_state.h"
#include "display/panels/panel_dialog.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "drafting/design_input.h"
#include "geometry/outlines/chain.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/environment_blocks.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "store/files/par_file_modes.h"
#include "display/input/highlight_modes.h"
#include "display/views/window_list_modes.h"
#include "display/group_modes.h"
#include "store/environment/view_state_modes.h"

namespace drafting {

// Frames a live-form drafting tool: the session object takes over the view state, bars and drawing
// colour for its lifetime, while the free functions preview, store and persist what a tool builds
// and do its point geometry. FormOpen has to succeed before ViewBeside is called, because it
// records the form width that ViewBeside subtracts from the drawing area. FormAsk wraps FormRun,
// which has command codes carried out and reports them as one answer, so a tool's loop only has to
// rebuild its construction and ask again.
DraftToolSession::DraftToolSession() : colour_(store::DrawAttrsCurrent().colour) {
  viewState_ = new uint8_t[store::kViewStateBytes]();
  store::SessionViewStateIo(store::kViewStatePack, viewState_);
  store::Input().SizeBarSet(2);
  store::Input().ToolbarShow(2);
  store::Input().MenuLevelSet(0);
}

// The view state is unpacked before its buffer is freed and before the redraw, so the redraw shows
// the caller's views. The colour set back here also undoes the colours that ToolPieceStore leaves
// behind.
DraftToolSession::~DraftToolSession() {
  store::SessionViewStateIo(store::kViewStateUnpack, viewState_);
  delete[] viewState_;
  store::Input().SizeBarSet(1);
  store::Input().ToolbarShow(3);
  store::Input().MenuLevelSet(1);
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  store::DrawColourSet(colour_);
}

bool DraftToolSession::FormOpen(const char* form) {
  if (display::PanelDefOpen(store::ProgramFolderText().c_str(), form) != 0) return false;
  int16_t left = 0, top = 0, right = 0, bottom = 0, titleLength = 0, h = 0, v = 0;
  char title[81] = {};
  display::PanelDefHeaderRead(&left, &top, &right, &bottom, title, &titleLength, &h, &v);
  // Kept for ViewBeside: a form from 100 to 420 gives 320, and a reversed rectangle gives 0
  // instead of a negative width.
  formWidth_ = static_cast<int16_t>(std::max(0, right - left));
  return true;
}

void DraftToolSession::ViewBeside() {
  const display::ScreenMetrics& m = display::ScreenMetricsCurrent();
  // With a client width of 1280 and a form 320 wide the right edge is 1280 - 320 - 15 = 945. A
  // form too wide for the screen still leaves the right edge at 60, so the window keeps a width of
  // 55.
  int16_t rect[4] = {5, static_cast<int16_t>(m.drawTop + 5),
                     static_cast<int16_t>(std::max(60, m.clientWidth - formWidth_ - 15)),
                     static_cast<int16_t>(m.clientBottom - 5)};
  // Zeroed before the add, so a tool that calls this on each pass does not pile up windows.
  display::ViewTableCurrent().viewCount = 0;
  int16_t window = 0, found = 0;
  display::ViewWindowManage(display::kWindowAdd, &window, rect, &found);
  display::ViewSelect(window);
}

void DraftToolSession::ViewZoom(float x0, float y0, float x1, float y1) {
  float box[4] = {x0, y0, x1, y1};
  float scale = 0;
  display::ViewBoxAccess(display::kBoxSet, 1, box, &scale);
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
}

int16_t DraftToolSession::FormRun(const char* form, float* numbers, int16_t numberCount,
                                  int16_t* shorts, int16_t shortCount) {
  // Command codes are handed back just while the dialog runs; the mode is switched off again
  // before the answer is examined.
  display::ValueCommandCode(1);
  const int16_t answer = display::PanelDialogRun(form, 0, 1, nullptr, 0, numbers, 1, shorts,
                                                 {0, numberCount, shortCount});
  display::ValueCommandCode(0);
  // Wheel and page keys, and commands chosen while the form waited, come
  // back as their codes: carried out here, the tool draws again.
  if ((answer >= -12 && answer <= -11) || answer >= 100 || answer <= -100) {
    store::ValueHandle code;
    code.kind = store::kValueCommandCode;
    // The cast keeps the bit pattern of a negative answer: -12 becomes 65524.
    code.first = static_cast<uint16_t>(answer);
    display::ValueCommandCode(2, code);
    return kToolCommandDone;
  }
  // -99 and -13 lie outside the command ranges tested above, so redraw and restart reach FormAsk
  // unchanged.
  return answer;
}

int16_t DraftToolSession::FormAsk(const char* form, float* numbers, int16_t numberCount,
                                  int16_t* shorts, int16_t shortCount,
                                  const std::function<void()>& show, bool& restart) {
  for (;;) {
    // Cleared on each turn, so a button pressed before a redraw is not taken for one pressed now.
    shorts[0] = 0;
    const int16_t answer = FormRun(form, numbers, numberCount, shorts, shortCount);
    if (answer == kToolRedraw) {
      display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
      show();
      continue;
    }
    // Written on each return, and false for a plain command, so a caller can use it directly as
    // its flag for fitting the view again.
    restart = answer == kToolRestart;
    return restart ? kToolCommandDone : answer;
  }
}

void ToolPreviewDraw(store::ValueHandle list, int16_t colour) {
  display::ValueHighlight(display::kHighlightAlways, list, colour);
}

store::ValueHandle ToolPieceStore(store::ValueHandle list, int16_t colour) {
  // An empty list leaves the drawing colour as it was; otherwise the colour stays set after the
  // call.
  if (store::ValueCount(list) == 0) return store::ValueEmpty();
  store::DrawColourSet(colour);
  const store::ValueHandle made = store::Input().ElementsStore(list);
  int16_t group = 0;
  display::ElementGroupControl(display::kGroupPutNew, group, made);
  return made;
}

store::ValueHandle ToolList(std::initializer_list<store::ValueHandle> items) {
  store::ValueHandle list = store::ValueEmpty();
  // Skipping empty values lets a construction list a line it could not build without testing for
  // it first.
  for (const store::ValueHandle& v : items)
    if (!store::ValueIsEmpty(v)) list = store::ValueListAppend(list, v);
  return list;
}

int16_t ToolSettingsIo(int16_t mode, const char* stem, float* floats, int16_t n, int16_t* shorts,
                       int16_t m) {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild(stem, ".par", path);
  // The file is read into copies, and the caller's arrays are filled only after the read and the
  // number check have passed. With a count of 0 the matching pointer may be null, since the range
  // is then empty.
  std::vector<float> f(floats, floats + n);
  std::vector<int16_t> s(shorts, shorts + m);
  if (mode != 1)
    return store::ParFileReadWrite(store::kParWrite, path, f.data(), n, nullptr, 0, 0, s.data(),
                                   m) == 0
               ? 0
               : 1;
  if (store::ParFileReadWrite(store::kParRead, path, f.data(), n, nullptr, 0, 0, s.data(), m) != 0)
    return 1;
  for (float v : f)
    if (!std::isfinite(v)) return 1;
  std::copy(f.begin(), f.end(), floats);
  std::copy(s.begin(), s.end(), shorts);
  return 0;
}

store::ValueHandle ToolLine(geometry::PointF a, geometry::PointF b) {
  return geometry::LineValueFromCoords(a.x, a.y, b.x, b.y);
}

store::ValueHandle ToolPointValue(geometry::PointF p) { return geometry::PointValueMake(p.x, p.y); }

bool ToolPointOf(store::ValueHandle v, geometry::PointF& p) {
  return geometry::ValuePointGet(v, p);
}

// Scales the step from a to b to the wanted length: from (0, 0) towards (3, 4) a distance of 10
// gives (6, 8), which lies past b. A negative distance steps away from b.
geometry::PointF ToolAlong(geometry::PointF a, geometry::PointF b, float distance) {
  const float dx = b.x - a.x, dy = b.y - a.y, d = std::hypot(dx, dy);
  if (d < 1e-6f) return a;
  return {a.x + distance * dx / d, a.y + distance * dy / d};
}

geometry::PointF ToolMirror(geometry::PointF p, geometry::PointF a, geometry::PointF b) {
  const float dx = b.x - a.x, dy = b.y - a.y, dd = dx * dx + dy * dy;
  if (dd < 1e-12f) return p;
  // t places the foot of the perpendicular on the line, and the result lies as far beyond it. For
  // p (1, 3) and the line (0, 0) to (2, 0), t = 2 / 4 = 0.5, the foot is (1, 0) and the mirrored
  // point (1, -3). When a and b coincide there is no line and p comes back unchanged.
  const float t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / dd;
  const geometry::PointF foot{a.x + t * dx, a.y + t * dy};
  return {2 * foot.x - p.x, 2 * foot.y - p.y};
}

bool ToolCirclesCross(geometry::PointF c1, float r1, geometry::PointF c2, float r2,
                      geometry::PointF near, geometry::PointF& out) {
  const double dx = c2.x - c1.x, dy = c2.y - c1.y, d = std::hypot(dx, dy);
  // Refuses shared centres, circles too far apart and one circle inside the other; the 1e-6 lets
  // circles that just touch pass despite rounding.
  if (d < 1e-9 || d > r1 + r2 + 1e-6 || d < std::fabs(r1 - r2) - 1e-6) return false;
  // a is the distance from c1 along the line of centres to the common chord, h half that chord.
  // Two radii of 5 with centres 6 apart give a = 36 / 12 = 3 and h = 4.
  const double a = (static_cast<double>(r1) * r1 - static_cast<double>(r2) * r2 + d * d) / (2 * d);
  // For touching circles rounding can push the difference slightly below 0, which would make the
  // root a NaN.
  const double h = std::sqrt(std::max(0.0, static_cast<double>(r1) * r1 - a * a));
  const double mx = c1.x + a * dx / d, my = c1.y + a * dy / d;
  const geometry::PointF one{static_cast<float>(mx + h * dy / d),
                             static_cast<float>(my - h * dx / d)};
  const geometry::PointF two{static_cast<float>(mx - h * dy / d),
                             static_cast<float>(my + h * dx / d)};
  const auto dist = [&](geometry::PointF p) {
    return std::hypot(static_cast<double>(p.x) - near.x, static_cast<double>(p.y) - near.y);
  };
  out = dist(one) <= dist(two) ? one : two;
  return true;
}

store::ValueHandle ToolChainCurve(store::ValueHandle chain, int16_t n) {
  store::ValueHandle curve;
  if (geometry::ChainEqualDivide(chain, n, curve) != 0 || store::ValueIsEmpty(curve)) return chain;
  return curve;
}

}  // namespace drafting
