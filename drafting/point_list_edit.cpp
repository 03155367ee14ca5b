// The point drag editor: the starting shape stays on screen in colour 2, the
// current one follows the mouse in colour 6 with its point marks in colour 5.
// A left press grabs the nearest point, the drag applies every mouse
// position until the left button comes up, the right button ends the
// editor. Messages are taken from the queue here, inside the command.
#include "drafting/point_list_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <vector>

#include "display/draw_attrs.h"
#include "display/element_draw.h"
#include "display/input_wait.h"
#include "display/pick.h"
#include "display/value_codes.h"
#include "display/view.h"
#include "geometry/curve.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "platform/ui/window.h"
#include "store/screen_services.h"
#include "store/value_lists.h"

namespace drafting {

namespace {

namespace ui = platform::ui;

constexpr int kDisplayMax = geometry::kCurveExpandCapacity;
// During a drag the value display is written at most this often: writing
// its text costs more than drawing the shape, and the eye reads no faster.
constexpr std::uint32_t kValueDisplayMs = 40;
std::uint32_t valueDisplayTick = 0;
bool valueDisplayShown = false;
constexpr float kGrabStart = 9999.0f;

PointDragHooks hooks;

void Prompt(int16_t line) {
  if (hooks.prompt) hooks.prompt(line);
}

float ListLength(const PointF* points, int count) {
  double sum = 0.0;
  for (int i = 1; i < count; ++i) sum += geometry::PointDistance(points[i - 1], points[i]);
  return static_cast<float>(sum);
}

void ValueDisplayShow(const PointF* points, int16_t count, const float* grab) {
  char text[96];
  float dx = 0.0f, dy = 0.0f;
  if (grab != nullptr) {
    dx = grab[2] - grab[0];
    dy = grab[3] - grab[1];
  }
  const int n = std::snprintf(text, sizeof text, "L %.2f  D %.2f  X %.2f  Y %.2f",
                              static_cast<double>(ListLength(points, count)),
                              static_cast<double>(std::hypot(dx, dy)), static_cast<double>(dx),
                              static_cast<double>(dy));
  display::ScreenButtonFaceDraw(1, 2, 2, text, static_cast<int16_t>(std::max(n, 0)), 6);
  valueDisplayTick = ui::TickCount();
  valueDisplayShown = true;
}

bool ValueDisplayDue() {
  return !valueDisplayShown || ui::TickCount() - valueDisplayTick >= kValueDisplayMs;
}

}  // namespace

void PointDragHooksSet(PointDragHooks h) { hooks = std::move(h); }

int16_t PointListDragShow(int16_t kind, const PointF* points, int16_t count, const float* grab,
                          int16_t colour) {
  if (count <= 0) return 0;
  display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  const int16_t saved = attrs.colour;
  display::DrawColourSet(colour);
  int16_t answer = 0;
  if (kind == 3 && count >= 3) {
    geometry::ArcRec arc;
    if (geometry::ArcRecThrough3(points[0], points[1], points[2], arc) != 0)
      answer = 1;
    else
      display::ArcDraw(arc);
  } else {
    const int16_t record[2] = {count, 0};
    display::PolylineDraw(points, record);
  }
  display::DrawColourSet(saved);
  if (colour != 0 && ValueDisplayDue()) ValueDisplayShow(points, count, grab);
  return answer;
}

int16_t PointMarksShow(const PointF* points, int16_t count, int16_t colour) {
  display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  const int16_t saved = attrs.colour;
  display::DrawColourSet(colour);
  for (int i = 0; i < count; ++i) display::PointMarkDraw(points[i]);
  display::DrawColourSet(saved);
  return 0;
}

int16_t RectCornerMove(float x, float y, int16_t corner, PointF* p) {
  if (corner < 1 || corner > 5) return 1;
  // Corners 1 and 5 are one point; the neighbours of corner c are c - 1 and
  // c + 1 around the four corners.
  const int c = corner == 5 ? 0 : corner - 1;
  const int before = (c + 3) % 4;
  const int after = (c + 1) % 4;
  const PointF old = p[c];
  p[c] = PointF{x, y};
  // A neighbour that shared the corner's x keeps sharing it, the other its y.
  for (int n : {before, after}) {
    if (p[n].x == old.x)
      p[n].x = x;
    else
      p[n].y = y;
  }
  p[4] = p[0];
  return 0;
}

int PointGrabIndex(const PointF* points, int count, PointF w) {
  int best = -1;
  float bestDistance = kGrabStart;
  for (int i = 0; i < count; ++i) {
    const float d = geometry::PointDistance(w, points[i]);
    if (d <= bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

void PointDragApply(int16_t mode, int16_t kind, int16_t labelKind, PointF* p, int16_t count, int g,
                    PointF w) {
  if (g < 0 || g >= count) return;
  if (mode == 1 || mode == 3) {
    if (kind == 4 && labelKind == 4 && count == 5)
      RectCornerMove(w.x, w.y, static_cast<int16_t>(g + 1), p);
    else
      p[g] = w;
    return;
  }
  const int n = count;
  const PointF last = p[n - 1];
  const PointF old = p[g];
  // The point lists are transformed as polylines, so that nothing after the
  // transformed points is touched; the trim pair after a curve's points is
  // kept by hand.
  PointF trim{};
  if (kind == 7) trim = p[n];
  if (g != 0) {
    const PointF after = p[g + 1 < n ? g + 1 : g];
    geometry::ElementPointsTransform(geometry::kTransformScale, 2, p[0], old, p[0], w, 8, p, g + 1);
    if (g + 1 < n) p[g + 1] = after;
  } else {
    p[0] = w;
  }
  if (g < n - 2) {
    geometry::ElementPointsTransform(geometry::kTransformScale, 2, old, last, w, last, 8, p + g + 1,
                                     n - g - 1);
  }
  if (g != n - 1) p[n - 1] = last;
  if (kind == 7) p[n] = trim;
}

bool DragDisplayList(int16_t kind, const PointF* points, int16_t count, PointF* out, int capacity,
                     int& outCount) {
  if (kind != 7) {
    outCount = std::min<int>(count, capacity);
    std::copy(points, points + outCount, out);
    return true;
  }
  // The expansion reads the trim pair after the points.
  return geometry::CurveExpand(points, count, out, capacity, outCount) == 0 && outCount > 0;
}

namespace {

struct Editor {
  int16_t mode, kind, labelKind;
  PointF* points;
  int16_t& count;
  std::vector<PointF> display = std::vector<PointF>(kDisplayMax + 2);
  std::vector<PointF> reference = std::vector<PointF>(kDisplayMax + 2);
  int displayCount = 0, referenceCount = 0;
  float grab[4] = {};

  void Rebuild() {
    if (!DragDisplayList(kind, points, count, display.data(), kDisplayMax, displayCount))
      displayCount = 0;
  }
  void ShowCurrent(int16_t colour) {
    PointListDragShow(kind == 7 ? 8 : kind, display.data(), static_cast<int16_t>(displayCount),
                      grab, colour);
  }
  void ShowAll() {
    PointListDragShow(kind == 7 ? 8 : kind, reference.data(), static_cast<int16_t>(referenceCount),
                      nullptr, 2);
    ShowCurrent(6);
    PointMarksShow(points, count, 5);
  }
};

bool OnMainWindow(const ui::Msg& m) { return m.hwnd == store::ScreenWindow(); }

// The next message, waiting for it (scripted runs are fed here too). A
// quit taken from the queue is put back for the main loop and reads as a
// right button, which ends the editor.
ui::Msg NextMessage() {
  ui::Msg m;
  if (ui::MessageGet(&m, -1) == 0) {
    ui::QuitPost(static_cast<int>(m.wParam));
    m.hwnd = store::ScreenWindow();
    m.message = ui::WM_RBUTTONUP;
  }
  return m;
}

PointF WorldAt(const ui::Msg& m) {
  int16_t screen[2] = {static_cast<int16_t>(ui::LoWord(static_cast<std::uintptr_t>(m.lParam))),
                       static_cast<int16_t>(ui::HiWord(static_cast<std::uintptr_t>(m.lParam)))};
  PointF w{};
  display::ViewWorldToScreen(2, &w, screen);
  return w;
}

// Drags point g until a left-button message.
void Drag(Editor& e, int g) {
  int lastX = -1, lastY = -1;
  for (;;) {
    const ui::Msg m = NextMessage();
    if (!OnMainWindow(m)) continue;
    const bool left = m.message == ui::WM_LBUTTONDOWN || m.message == ui::WM_LBUTTONUP;
    const bool mouse = left || m.message == ui::WM_MOUSEMOVE || m.message == ui::WM_RBUTTONDOWN ||
                       m.message == ui::WM_RBUTTONUP;
    if (!mouse) continue;
    const int x = ui::LoWord(static_cast<std::uintptr_t>(m.lParam));
    const int y = ui::HiWord(static_cast<std::uintptr_t>(m.lParam));
    if (m.message == ui::WM_MOUSEMOVE && x == lastX && y == lastY) continue;
    lastX = x;
    lastY = y;
    e.ShowCurrent(0);
    const PointF w = WorldAt(m);
    PointDragApply(e.mode, e.kind, e.labelKind, e.points, e.count, g, w);
    e.grab[2] = w.x;
    e.grab[3] = w.y;
    e.Rebuild();
    PointListDragShow(e.kind == 7 ? 8 : e.kind, e.reference.data(),
                      static_cast<int16_t>(e.referenceCount), nullptr, 2);
    e.ShowCurrent(6);
    if (left) {
      // The values at the drop are shown whatever the time since the last.
      ValueDisplayShow(e.display.data(), static_cast<int16_t>(e.displayCount), e.grab);
      return;
    }
  }
}

}  // namespace

int16_t PointListDragEdit(int16_t mode, int16_t kind, PointF* points, int16_t& count,
                          int16_t labelKind) {
  if (count < 0 || count > kDragPointsMax) return 1;
  valueDisplayShown = false;
  display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  const int16_t savedColour = attrs.colour;
  const int16_t savedLevel = geometry::CurveSmoothLevelGet();
  display::DrawKindSet(1, 5);
  display::DrawModeSet(0);
  if (kind == 7 && mode != 3 && count > 2)
    geometry::CurvePointsResample(points, count, kDragPointsMax + 1);

  Editor e{mode, kind, labelKind, points, count};
  e.Rebuild();
  e.reference = e.display;
  e.referenceCount = e.displayCount;

  for (;;) {
    e.ShowAll();
    Prompt(1);
    std::fill(std::begin(e.grab), std::end(e.grab), 0.0f);
    display::ValueCommandCode(1);
    for (;;) {
      const ui::Msg m = NextMessage();
      if (!OnMainWindow(m) || (m.message != ui::WM_LBUTTONDOWN && m.message != ui::WM_RBUTTONUP &&
                               m.message != ui::WM_RBUTTONDOWN && m.message != ui::WM_MOUSEMOVE &&
                               m.message != ui::WM_LBUTTONUP)) {
        // Keys, the wheel, paints and timers go to their windows as usual.
        ui::MessageDispatch(m);
        continue;
      }
      if (m.message == ui::WM_RBUTTONUP) {
        Prompt(0);
        display::ScreenButtonFaceDraw(2, 0, 0, nullptr, 0, 0);
        PointListDragShow(kind == 7 ? 8 : kind, e.reference.data(),
                          static_cast<int16_t>(e.referenceCount), nullptr, 0);
        e.ShowCurrent(0);
        PointMarksShow(points, count, 0);
        display::DrawColourSet(savedColour);
        geometry::CurveSmoothLevelSet(savedLevel);
        display::ValueCommandCode(0);
        return 0;
      }
      if (m.message != ui::WM_LBUTTONDOWN) continue;
      const PointF w = WorldAt(m);
      const int g = PointGrabIndex(points, count, w);
      if (g < 0) continue;
      // The cursor jumps onto the grabbed point.
      PointF at = points[g];
      int16_t screen[2] = {};
      display::ViewWorldToScreen(1, &at, screen);
      ui::CursorPosSet(ui::ClientToScreen(store::ScreenWindow(), ui::Point{screen[0], screen[1]}));
      e.grab[0] = e.grab[2] = at.x;
      e.grab[1] = e.grab[3] = at.y;
      Prompt(2);
      PointMarksShow(points, count, 0);
      Drag(e, g);
      break;
    }
  }
}

}  // namespace drafting
