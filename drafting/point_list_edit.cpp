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

#include "digitize/image_trace.h"
#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/input/input_wait.h"
#include "display/input/pick.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "geometry/curves/curve.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "messages/message_text.h"
#include "platform/ui/window.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "display/views/world_screen_modes.h"
#include "display/draw/draw_pass_modes.h"
#include "geometry/transform_kinds.h"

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

// The prompt line: line 1 while the editor waits for a grab, 2 while a
// point is dragged (the first 18 and 31 bytes of "sscom"), 0 clears it.
void Prompt(int16_t line) {
  static constexpr int16_t kWidths[2] = {18, 31};
  if (line < 1 || line > 2) {
    store::Input().PromptShow(nullptr, 0, 0);
    return;
  }
  char lines[2][40] = {};
  messages::MessageLinesGet(messages::kCategoryGeneral, "sscom", lines, 40);
  const char* text = lines[line - 1];
  store::Input().PromptShow(text, static_cast<int16_t>(strnlen(text, kWidths[line - 1])),
                            store::kPromptColour);
}

float ListLength(const PointF* points, int count) {
  double sum = 0.0;
  for (int i = 1; i < count; ++i) sum += geometry::PointDistance(points[i - 1], points[i]);
  return static_cast<float>(sum);
}

void ValueDisplayShow(const PointF* points, int16_t count, const float* grab) {
  float dx = 0.0f, dy = 0.0f;
  if (grab != nullptr) {
    dx = grab[2] - grab[0];
    dy = grab[3] - grab[1];
  }
  const float values[4] = {ListLength(points, count), std::hypot(dx, dy), std::fabs(dx),
                           std::fabs(dy)};
  char labels[4][4] = {};
  char lines[4][8] = {};
  messages::MessageLinesGet(messages::kCategoryGeneral, "ptdrg1", lines, 8);
  for (int i = 0; i < 4; ++i) std::snprintf(labels[i], sizeof labels[i], "%.3s", lines[i]);
  const std::string text = PointListReadout(values, labels);
  display::ScreenButtonFaceDraw(1, 2, 8, text.c_str(), static_cast<int16_t>(text.size()), 6);
  valueDisplayTick = ui::TickCount();
  valueDisplayShown = true;
}

bool ValueDisplayDue() {
  return !valueDisplayShown || ui::TickCount() - valueDisplayTick >= kValueDisplayMs;
}

}  // namespace

bool DragOnMainWindow(const ui::Msg& m) { return m.hwnd == store::ScreenWindow(); }

ui::Msg DragMessageNext(unsigned quitAs) {
  ui::Msg m;
  if (ui::MessageGet(&m, -1) == 0) {
    ui::QuitPost(static_cast<int>(m.wParam));
    m.hwnd = store::ScreenWindow();
    m.message = quitAs;
  }
  return m;
}

PointF DragWorldAt(const ui::Msg& m) {
  int16_t screen[2] = {static_cast<int16_t>(ui::LoWord(static_cast<std::uintptr_t>(m.lParam))),
                       static_cast<int16_t>(ui::HiWord(static_cast<std::uintptr_t>(m.lParam)))};
  PointF w{};
  display::ViewWorldToScreen(display::kPixelsToWorld, &w, screen);
  return w;
}

int16_t PointListPreviewDraw(int16_t kind, const PointF* points, int16_t count, const float* grab,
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

int16_t PointMarkListDraw(const PointF* points, int16_t count, int16_t colour) {
  display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  const int16_t saved = attrs.colour;
  display::DrawColourSet(colour);
  for (int i = 0; i < count; ++i) display::PointMarkDraw(points[i]);
  display::DrawColourSet(saved);
  return 0;
}

int16_t FrameCornerMove(float x, float y, int16_t corner, PointF* p) {
  if (corner < 1 || corner > 5) return 1;
  // A picture frame: corner 2 shares x with corner 1, corner 3 y with
  // corner 2, corner 4 x with corner 3 and y with corner 1.
  if (p[1].x == p[0].x && p[2].y == p[1].y && p[3].x == p[2].x && p[3].y == p[0].y) {
    p[corner - 1] = PointF{x, y};
    switch (corner) {
      case 1:
      case 5: p[1].x = x, p[3].y = y; break;
      case 2: p[0].x = x, p[2].y = y; break;
      case 3: p[3].x = x, p[1].y = y; break;
      case 4: p[2].x = x, p[0].y = y; break;
    }
    if (corner == 5) p[0] = p[4];
    p[4] = p[0];
    return 0;
  }
  // Other rectangles: corners 1 and 5 are one point; the neighbours of
  // corner c are c - 1 and c + 1 around the four corners.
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

std::string PointListReadout(const float values[4], const char labels[4][4]) {
  std::string line(50, ' ');
  size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    // Three decimals, the trailing zeros and then a trailing point dropped.
    char number[48] = {};
    std::snprintf(number, sizeof number, "%.3f", static_cast<double>(values[i]));
    size_t n = std::strlen(number);
    while (n > 0 && number[n - 1] == '0') --n;
    if (n > 0 && number[n - 1] == '.') --n;
    std::string item = std::string(labels[i], strnlen(labels[i], 3));
    item.resize(3, ' ');
    item.append(number, n);
    item += "  ";
    // Each value starts 10 characters after the one before, or after its
    // end when its number is longer: nothing is overwritten.
    if (at + item.size() > line.size()) line.resize(at + item.size(), ' ');
    line.replace(at, item.size(), item);
    at += std::max<size_t>(10, item.size());
  }
  return line;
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
      FrameCornerMove(w.x, w.y, static_cast<int16_t>(g + 1), p);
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
    geometry::ElementPointsTransform(geometry::kTransformScale, geometry::kScaleOntoSegment, p[0],
                                     old, p[0], w, 8, p, g + 1);
    if (g + 1 < n) p[g + 1] = after;
  } else {
    p[0] = w;
  }
  if (g < n - 2) {
    geometry::ElementPointsTransform(geometry::kTransformScale, geometry::kScaleOntoSegment, old,
                                     last, w, last, 8, p + g + 1, n - g - 1);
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
    PointListPreviewDraw(kind == 7 ? 8 : kind, display.data(), static_cast<int16_t>(displayCount),
                         grab, colour);
  }
  void ShowAll() {
    PointListPreviewDraw(kind == 7 ? 8 : kind, reference.data(),
                         static_cast<int16_t>(referenceCount), nullptr, 2);
    ShowCurrent(6);
    PointMarkListDraw(points, count, 5);
  }
};

// Drags point g until a left-button message.
void Drag(Editor& e, int g) {
  int lastX = -1, lastY = -1;
  for (;;) {
    const ui::Msg m = DragMessageNext(ui::WM_RBUTTONUP);
    if (!DragOnMainWindow(m)) continue;
    const bool left = m.message == ui::WM_LBUTTONDOWN || m.message == ui::WM_LBUTTONUP;
    const bool mouse = left || m.message == ui::WM_MOUSEMOVE || m.message == ui::WM_RBUTTONDOWN ||
                       m.message == ui::WM_RBUTTONUP;
    if (!mouse) continue;
    const int x = ui::LoWord(static_cast<std::uintptr_t>(m.lParam));
    const int y = ui::HiWord(static_cast<std::uintptr_t>(m.lParam));
    if (m.message == ui::WM_MOUSEMOVE && x == lastX && y == lastY) continue;
    lastX = x;
    lastY = y;
    // Over a traced picture the list is redrawn with the trace's inverting
    // pen, and its point marks follow it.
    digitize::ImageTraceSuspend();
    const bool tracing = digitize::ImageTraceIsActive() == 0;
    e.ShowCurrent(0);
    if (tracing) PointMarkListDraw(e.points, e.count, 0);
    const PointF w = DragWorldAt(m);
    PointDragApply(e.mode, e.kind, e.labelKind, e.points, e.count, g, w);
    e.grab[2] = w.x;
    e.grab[3] = w.y;
    e.Rebuild();
    PointListPreviewDraw(e.kind == 7 ? 8 : e.kind, e.reference.data(),
                         static_cast<int16_t>(e.referenceCount), nullptr, 2);
    e.ShowCurrent(6);
    if (tracing) PointMarkListDraw(e.points, e.count, 5);
    digitize::ImageTraceResume();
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
  display::DrawModeSet(display::kDrawIntoView);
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
      const ui::Msg m = DragMessageNext(ui::WM_RBUTTONUP);
      if (!DragOnMainWindow(m) ||
          (m.message != ui::WM_LBUTTONDOWN && m.message != ui::WM_RBUTTONUP &&
           m.message != ui::WM_RBUTTONDOWN && m.message != ui::WM_MOUSEMOVE &&
           m.message != ui::WM_LBUTTONUP)) {
        // Keys, the wheel, paints and timers go to their windows as usual.
        ui::MessageDispatch(m);
        continue;
      }
      if (m.message == ui::WM_RBUTTONUP) {
        Prompt(0);
        display::ScreenButtonFaceDraw(2, 0, 0, nullptr, 0, 0);
        PointListPreviewDraw(kind == 7 ? 8 : kind, e.reference.data(),
                             static_cast<int16_t>(e.referenceCount), nullptr, 0);
        e.ShowCurrent(0);
        PointMarkListDraw(points, count, 0);
        display::DrawColourSet(savedColour);
        geometry::CurveSmoothLevelSet(savedLevel);
        display::ValueCommandCode(0);
        return 0;
      }
      if (m.message != ui::WM_LBUTTONDOWN) continue;
      const PointF w = DragWorldAt(m);
      const int g = PointGrabIndex(points, count, w);
      if (g < 0) continue;
      // The cursor jumps onto the grabbed point.
      PointF at = points[g];
      int16_t screen[2] = {};
      display::ViewWorldToScreen(display::kWorldToPixels, &at, screen);
      ui::CursorPosSet(ui::ClientToScreen(store::ScreenWindow(), ui::Point{screen[0], screen[1]}));
      e.grab[0] = e.grab[2] = at.x;
      e.grab[1] = e.grab[3] = at.y;
      Prompt(2);
      PointMarkListDraw(points, count, 0);
      Drag(e, g);
      break;
    }
  }
}

}  // namespace drafting
