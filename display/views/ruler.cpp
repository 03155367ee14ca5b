// The curve ruler; see ruler.h.
#include "display/views/ruler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/input/input_state.h"
#include "display/input/input_wait.h"
#include "display/input/points_drag.h"
#include "display/draw/screen_palette.h"
#include "display/views/view.h"
#include "files/device_settings.h"
#include "geometry/curves/curve.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"
#include "store/elements/result_stage.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "store/values/heap_slot_modes.h"
#include "store/files/par_file_modes.h"
#include "display/views/world_screen_modes.h"
#include "display/input/drag_feedback_modes.h"
#include "geometry/transform_kinds.h"

namespace display {

namespace ui = platform::ui;
using geometry::PointF;

namespace {

// Keeps a movable curve shape on the screen that can be dragged, turned, mirrored and scaled, and
// cuts a piece of it out as a new curve. RulerCommand loads a shape, then loops on RulerEventWait
// and carries out each command against the shared state. RulerMouseEvent changes the geometry and
// ends in RulerDraw, which erases the old XOR outline before drawing the new one. The run field
// ties them together: at 0 RulerDraw does nothing, 1 lets mouse events act, and 2 stands while a
// command is handled. An outline must therefore be erased before run becomes 0.
constexpr int16_t kXorColour = 16;
constexpr int kOutlineMax = 8192;  // shorts of the kept outline
constexpr int kCurveBuffer = 520;  // a cut curve after resampling and editing, with its trim pair
// RulerCurveGenerate refuses two points closer together than this.
constexpr float kMinCut = 0.01f;
constexpr int16_t kAnchorMark = 12;
constexpr int16_t kSecondMark = 2;

RulerState state;
RulerHooks hooks;
// The outline on screen (XOR), so that erasing it does not depend on the
// shared drag buffer that other commands may have reused meanwhile.
std::array<int16_t, kOutlineMax> drawn = {kPolylineEnd, kPolylineEnd};
// True while the points in drawn are on the screen, so that drawing them once more would erase
// them.
bool drawnShown = false;

// Changes the shape's points and not the anchor, which is a field of its own; a move has to
// transform that separately.
void ShapeTransform(int16_t mode, int16_t kind, PointF o1, PointF o2, PointF o3 = {},
                    PointF o4 = {}) {
  geometry::ElementPointsTransform(mode, kind, o1, o2, o3, o4, 7, state.points, state.count);
}

// Moves the shape and its anchor by to - anchor.
void MoveTo(PointF to) {
  // Kept as a copy so that both calls start from the same place, although the second one moves
  // state.anchor itself.
  const PointF from = state.anchor;
  ShapeTransform(geometry::kTransformMove, 1, from, to);
  geometry::ElementPointsTransform(geometry::kTransformMove, geometry::kMoveByVector, from, to, {},
                                   {}, 1, &state.anchor, 1);
}

void TurnBy(float degrees) {
  ShapeTransform(geometry::kTransformTurn, 1, state.anchor, PointF{degrees, 0.0f});
}

PointF ScreenToWorld(const int16_t* point) {
  int16_t screen[2] = {point[0], point[1]};
  PointF w{};
  ViewWorldToScreen(kPixelsToWorld, &w, screen);
  return w;
}

// The crossings of the circle (centre, radius) with the expanded shape,
// with their lengths along it; false when the shape cannot be expanded.
struct Crossing {
  PointF at;
  // Length from the start of the line. KeepThroughSecond leaves it at 0, as it needs the position
  // alone.
  double along = 0.0;
};
// Gives out its full capacity for the call, then shrinks it to the count received, or to nothing
// on failure. The smoothing level is shared, so the former one is put back right after the
// expansion.
bool Expanded(const PointF* points, int n, std::vector<PointF>& out) {
  out.resize(geometry::kCurveExpandCapacity);
  const int16_t level = geometry::CurveSmoothLevelGet();
  geometry::CurveSmoothLevelSet(3);
  int count = 0;
  const int16_t r = geometry::CurveExpand(points, n, out.data(), int(out.size()), count);
  geometry::CurveSmoothLevelSet(level);
  out.resize(r == 0 ? size_t(count) : 0);
  return out.size() >= 2;
}
// Solves one quadratic per segment and adds up the segment lengths on the way. For a segment from
// (0, 0) to (10, 0), a centre at (0, 0) and radius 5, qa is 100, qb 0 and qc -25, so t is -0.5 and
// 0.5; the first is dropped and the second gives (5, 0) at length 5.
std::vector<Crossing> CircleCrossings(const std::vector<PointF>& line, PointF c, double radius) {
  std::vector<Crossing> found;
  double along = 0.0;
  for (size_t i = 1; i < line.size(); ++i) {
    const PointF a = line[i - 1], b = line[i];
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double g = std::hypot(dx, dy);
    // Repeated points make a segment of no length, where qa would be 0 and the division below
    // would fail.
    if (g > 0.0) {
      // |a + t (b - a) - c| = radius for t in [0, 1].
      const double fx = double(a.x) - c.x, fy = double(a.y) - c.y;
      const double qa = dx * dx + dy * dy, qb = 2.0 * (fx * dx + fy * dy),
                   qc = fx * fx + fy * fy - radius * radius;
      const double disc = qb * qb - 4.0 * qa * qc;
      if (disc >= 0.0) {
        const double root = std::sqrt(disc);
        // A tangent gives the same point twice, and a crossing at a shared corner can be found
        // from both segments. The duplicates do no harm, since NearestTo picks a single entry.
        for (const double t : {(-qb - root) / (2.0 * qa), (-qb + root) / (2.0 * qa)}) {
          if (t < 0.0 || t > 1.0) continue;
          found.push_back({PointF{float(a.x + t * dx), float(a.y + t * dy)}, along + t * g});
        }
      }
    }
    along += g;
  }
  return found;
}
// The point of the polyline nearest p and its length along it.
Crossing NearestOn(const std::vector<PointF>& line, PointF p) {
  // The line must not be empty, because its first point is read at once; a true result from
  // Expanded means at least two points.
  Crossing best{line.front(), 0.0};
  double bestDistance = geometry::PointDistanceD(line.front(), p);
  double along = 0.0;
  for (size_t i = 1; i < line.size(); ++i) {
    const PointF a = line[i - 1], b = line[i];
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double g2 = dx * dx + dy * dy;
    double t = g2 > 0.0 ? ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / g2 : 0.0;
    // Holds the nearest point within the segment: for (0, 0) to (10, 0) and p at (14, 3), t is 1.4
    // and becomes 1, the end point.
    t = std::clamp(t, 0.0, 1.0);
    const PointF q{float(a.x + t * dx), float(a.y + t * dy)};
    const double d = geometry::PointDistanceD(q, p);
    if (d < bestDistance) {
      bestDistance = d;
      best = {q, along + t * std::sqrt(g2)};
    }
    along += std::sqrt(g2);
  }
  return best;
}
// The result points into list, so the list has to outlive it. It is null for an empty list, and at
// equal distances the earlier entry wins.
const Crossing* NearestTo(const std::vector<Crossing>& list, PointF p) {
  const Crossing* best = nullptr;
  for (const Crossing& c : list)
    if (best == nullptr ||
        geometry::PointDistanceD(c.at, p) < geometry::PointDistanceD(best->at, p))
      best = &c;
  return best;
}

// With a second point set the shape turns about the anchor so that it
// passes through it again.
// The crossing is looked for on the shape extended beyond its ends, as for
// any curve crossing, so that a second point beyond the shape's reach still
// steers its direction.
void KeepThroughSecond() {
  const float r = float(geometry::PointDistanceD(state.anchor, state.second));
  // A turn about the anchor keeps distances from it, so only shape points on this circle can be
  // brought onto the second point.
  const PointF circle[3] = {state.anchor, PointF{r, 0.0f}, PointF{}};
  PointF found[geometry::kCurveIntersectMax];
  int count = 0;
  const int16_t level = geometry::CurveSmoothLevelGet();
  geometry::CurveSmoothLevelSet(3);
  geometry::CurveIntersect(state.points, state.count, 3, circle, 1, found, count);
  geometry::CurveSmoothLevelSet(level);
  std::vector<Crossing> crossings;
  for (int i = 0; i < count; ++i) crossings.push_back({found[i], 0.0});
  const Crossing* x = NearestTo(crossings, state.second);
  // Without a crossing the shape stays where it was moved, not turned.
  if (x == nullptr) return;
  ShapeTransform(geometry::kTransformTurn, 3, state.anchor, x->at, state.second);
}

// Lines count from 1, and a number outside 1 to 4 is brought to the nearest of them. The bounded
// length stops at 80 characters even if a row has no terminator.
std::string MessageLine(int16_t category, const char* key, int line) {
  char lines[4][80] = {};
  messages::MessageLinesGet(category, key, lines, 80);
  const int i = std::clamp(line, 1, 4) - 1;
  return std::string(lines[i], strnlen(lines[i], 80));
}

void Prompt(const char* text) { store::PromptTextShow(text); }

// count points asked in the input mode with the prompt; the empty value when
// none was given.
store::ValueHandle PointsAsk(int16_t inputMode, const char* prompt, int16_t count) {
  store::Input().InputModeSet(inputMode);
  return store::Input().Point(prompt, count);
}

// The folder of the ruler shapes: "$ruler.par", else the data folder.
std::string RulerFolder() {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild("$ruler", ".par", path);
  char record[81] = {};
  // A record that is empty or starts with a space counts as not set, as does a file that cannot be
  // read.
  if (store::ParFileReadWrite(store::kParRead, path, nullptr, 0, record, 1, 80, nullptr, 0) == 0 &&
      record[0] != 0 && record[0] != ' ')
    return std::string(record, strnlen(record, 80));
  return files::DataFolder();
}

// Opens the template and reads its last curve into the state. 0, 1 when it
// cannot be read or does not fit the ruler.
int16_t ShapeRead(const char* folder, const char* name) {
  if (!hooks.templateIo) return 1;
  int16_t count = 0, n = 0;
  PointF header[64] = {};
  if (hooks.templateIo(0, folder, name, count, header, n) != 0) return 1;
  int16_t ignored = 0;
  // Once the template is open, each way out makes the call with -2, here and after the curve is
  // read.
  if (count < 1 || n < 2 || n > kRulerPointsMax) {
    hooks.templateIo(-2, folder, name, ignored, nullptr, ignored);
    return 1;
  }
  const PointF anchor = header[2];
  PointF curve[64] = {};
  int16_t which = count, got = 0;
  const int16_t r = hooks.templateIo(1, folder, name, which, curve, got);
  hooks.templateIo(-2, folder, name, ignored, nullptr, ignored);
  // The curve must have as many points as the first call announced. The state is written only
  // after this test, so a failed read leaves it as it was for a second try from another folder.
  if (r != 0 || got != n) return 1;
  state.anchor = anchor;
  std::copy(curve, curve + n, state.points);
  state.count = n;
  return 0;
}

void ShapeUnreadable(const char* folder, const char* name) {
  const std::string line = MessageLine(messages::kCategoryNotches, "knproc11", 1);
  char text[400];
  std::snprintf(text, sizeof text, "%s [ %s ] [ %s ]", line.c_str(), folder, name);
  ui::MessageBoxShow(store::ScreenWindow(), text, "CURVE", ui::MB_OK);
  store::Beep(1);
}

// Has to come before run is set to 0, since RulerDraw would then return at once and leave the
// outline on the screen.
void Forget() {
  RulerDraw(-1);
  RulerDraw(0);
}

}  // namespace

RulerState& RulerStateCurrent() { return state; }

void RulerHooksSet(RulerHooks h) { hooks = std::move(h); }

// While RulerCommand handles a command, run is 2 and the ruler counts as not active.
int16_t RulerActive() { return state.run == 1 ? 1 : 0; }

void CursorToWorldPoint(PointF point) {
  int16_t screen[2] = {};
  ViewWorldToScreen(kWorldToPixels, &point, screen);
  const ui::Hwnd window = store::ScreenWindow();
  if (window == 0) return;
  // The view conversion gives client pixels, while the cursor is placed in screen coordinates.
  ui::CursorPosSet(ui::ClientToScreen(window, ui::Point{screen[0], screen[1]}));
}

// Mode 0 forgets the shown outline without touching the screen, a negative mode erases it, 2
// erases and draws anew, and 1 draws without erasing. Mode 1 is thus right only when no outline is
// showing.
void RulerDraw(int16_t mode) {
  if (state.run == 0) return;
  if (mode == 0) {
    drawnShown = false;
    return;
  }
  if (mode < 0 || mode == 2) {
    // XOR with the same points and colour restores the pixels below. The shape itself may have
    // changed since it was drawn, so it could not serve for erasing.
    if (drawnShown) ScreenXorPolyline(drawn.data(), kXorColour);
    drawnShown = false;
    if (mode < 0) return;
  }
  DrawAttrs& attrs = DrawAttrsCurrent();
  const int16_t level = geometry::CurveSmoothLevelGet();
  const int16_t penKind = attrs.penKind;
  // The curve and its marks are collected as one outline in the shared drag buffer, which is
  // emptied before and after. The smoothing level and pen kind changed meanwhile are put back.
  DragFeedback(kDragOutlineEmpty, nullptr);
  DragFeedback(kDragOutlineStart, nullptr);
  geometry::CurveSmoothLevelSet(3);
  const int16_t record[2] = {state.count, 0};
  CurveDraw(state.points, record);
  attrs.penKind = kAnchorMark;
  PointMarkDraw(state.anchor);
  if (state.secondSet == 1) {
    attrs.penKind = kSecondMark;
    PointMarkDraw(state.second);
  }
  attrs.penKind = penKind;
  DragFeedback(kDragOutlineClose, nullptr);
  geometry::CurveSmoothLevelSet(level);
  const int16_t* outline = DragOutlinePoints();
  // One pair is kept for the end mark: 8192 shorts hold 4096 pairs, so at most 4095 are copied and
  // a longer outline is cut.
  const int pairs = std::min<int>(DragOutlineCount(), kOutlineMax / 2 - 1);
  std::copy(outline, outline + 2 * pairs, drawn.begin());
  drawn[2 * pairs] = drawn[2 * pairs + 1] = kPolylineEnd;
  DragFeedback(kDragOutlineEmpty, nullptr);
  ScreenXorPolyline(drawn.data(), kXorColour);
  drawnShown = true;
}

const int16_t* RulerDrawnOutline() { return drawn.data(); }

// Mode 0 centres the shape in the window, 1 begins a rotation, 2 follows the pointer, 3 is the
// release, 4 mirrors, 5 scales and 6 returns the cursor to the anchor. Returns 0 after a redraw, 1
// when nothing was done. Mode 6 is let through at other run values because RulerCommand uses it
// while run is 2.
int16_t RulerMouseEvent(int16_t mode, const int16_t* point, int16_t delta) {
  if (mode != 6 && state.run != 1) return 1;
  switch (mode) {
    case 0: {
      const ScreenMetrics& m = ScreenMetricsCurrent();
      const int16_t centre[2] = {static_cast<int16_t>(m.clientWidth / 2),
                                 static_cast<int16_t>(m.clientHeight / 2)};
      const PointF w = ScreenToWorld(centre);
      CursorToWorldPoint(w);
      MoveTo(w);
      break;
    }
    case 1: {
      const ViewTable& t = ViewTableCurrent();
      const float viewScale = t.scale[std::clamp<int16_t>(t.currentSlot, 1, kViewSlotMax)];
      // Pixels times the view scale give a world distance: at an interface scale of 1 and a view
      // scale of 0.5, the handle lies 100 units from the anchor.
      const float d = 200.0f * ScreenMetricsCurrent().interfaceScale * viewScale;
      state.handle = PointF{state.anchor.x + d, state.anchor.y};
      CursorToWorldPoint(state.handle);
      // The handle starts straight to the right of the anchor, so the rotation is measured from 0.
      state.angle = 0.0f;
      state.rotating = 1;
      break;
    }
    case 2:
    case 3: {
      if (point == nullptr) return 1;
      const PointF p = ScreenToWorld(point);
      if (state.rotating == 1 && state.secondSet == 0) {
        const float a = geometry::PointAngleRad(state.anchor, p) * 180.0f / 3.141592f;
        // The shape already stands at state.angle, so only the difference is applied: going from
        // 30 to 45 degrees turns it by 15.
        TurnBy(a - state.angle);
        state.handle = p;
        state.angle = a;
        if (mode == 3) CursorToWorldPoint(state.anchor);
      } else {
        MoveTo(p);
        if (state.secondSet == 1) {
          store::ValueHeapSlot(store::kHeapSlotSave, 49);
          KeepThroughSecond();
          store::ValueHeapSlot(store::kHeapSlotRestore, 49);
        }
      }
      // A release always ends a rotation drag, also one that a second
      // point made a plain move.
      if (mode == 3) state.rotating = 0;
      break;
    }
    case 4:
      state.mirror = static_cast<int16_t>(-state.mirror);
      ShapeTransform(geometry::kTransformMirror, 0, state.anchor, state.points[0]);
      CursorToWorldPoint(state.anchor);
      break;
    case 5: {
      // A positive delta shrinks the shape, any other enlarges it. The factor applies to the
      // present points while state.scale keeps the product, so two enlarging steps from 1 give
      // 1.1025. The limits are tested before the transform, so a refused step changes nothing.
      const float factor = delta > 0 ? 1.0f / 1.05f : 1.05f;
      const float scale = state.scale * factor;
      if (scale < 0.1f || scale > 10.0f) return 1;
      ShapeTransform(geometry::kTransformScale, 1, state.anchor, PointF{factor, 0.0f});
      state.scale = scale;
      break;
    }
    case 6: CursorToWorldPoint(state.anchor); break;
    default: return 1;
  }
  RulerDraw(2);
  return 0;
}

// Dispatches window messages until one leaves an event for the ruler. Returns 0 with group and
// item set, or 1 when the program is quitting; position is filled for mouse events only.
int16_t RulerEventWait(int16_t& group, int16_t& item, int16_t position[2]) {
  InputState& in = InputStateCurrent();
  CursorShapeSet(3, in.mouseX, in.mouseY);
  // Cleared first, so that an event left from before the wait does not end it.
  in.keyCode = 0;
  in.eventCode = 0;
  in.typed = 0;
  for (;;) {
    ui::Msg m;
    if (ui::MessageGet(&m, -1) == 0) {
      // The quit message has been taken from the queue, so it is posted again for the message
      // loops outside this one.
      ui::QuitPost(static_cast<int>(m.wParam));
      return 1;
    }
    ui::MessageDispatch(m);
    if (in.eventCode == 0 && in.keyCode == 0 && in.typed == 0) continue;
    const int16_t code = in.eventCode;
    in.eventCode = 0;
    in.keyCode = 0;
    in.typed = 0;
    // The last two digits are group and item: 24021 gives group 2 and item 1, handled as 21 in
    // RulerCommand.
    if (code >= 24000 && code <= 24100) {
      group = static_cast<int16_t>((code % 100) / 10);
      item = static_cast<int16_t>(code % 10);
      return 0;
    }
    if (code == 1) {
      group = 0;
      item = in.mouseKind;
      position[0] = in.mouseX;
      position[1] = in.mouseY;
      return 0;
    }
    // Keys and other commands are not the ruler's: it waits on.
  }
}

// Shapes 1 and 2 are fixed names in the ruler folder; other values ask the chooser. An unreadable
// shape is reported and the loop goes on with the chooser, so it ends with a loaded shape or with
// none chosen. The whole state is replaced, run included, and the caller has to set run again.
int16_t RulerShapeLoad(int16_t shape) {
  for (;;) {
    char folder[81] = {}, name[81] = {};
    if (shape == 1 || shape == 2) {
      std::snprintf(folder, sizeof folder, "%s", RulerFolder().c_str());
      std::snprintf(name, sizeof name, "%s", shape == 1 ? "dcurve" : "hcurve");
    } else {
      float length = 0.0f;
      if (!hooks.choose) {
        // No chooser yet: the user is told, and nothing is chosen.
        store::NotAvailableTell();
        return 1;
      }
      if (hooks.choose(folder, name, length) != 0 || length <= 0.0f) return 1;
      folder[80] = name[80] = 0;
    }
    state = RulerState{};
    drawnShown = false;
    int16_t r = ShapeRead(folder, name);
    // The shipped shapes lie beside the program when neither the ruler
    // folder nor the data folder holds them.
    if (r != 0 && shape != 3) r = ShapeRead(store::ProgramFolderText().c_str(), name);
    if (r != 0) {
      state = RulerState{};
      ShapeUnreadable(folder, name);
      shape = 3;
      continue;
    }
    // In the copy made by RulerCurveGenerate, the entry after the last point holds the trim pair.
    state.points[state.count] = PointF{};
    state.secondSet = 0;
    state.scale = 1.0f;
    state.angle = 0.0f;
    state.mirror = 1;
    // The shape as loaded is kept apart, because turns, mirroring and scaling overwrite the
    // points; command 41 copies it back.
    std::copy(std::begin(state.points), std::end(state.points), std::begin(state.loaded));
    state.loadedAnchor = state.anchor;
    return 0;
  }
}

// Finds F, the shape point nearest the first given point, and G, a crossing as far from F as the
// two given points are from each other. The piece between them is cut out and laid on the given
// points. Since both distances agree, a turn and a move are enough and the shape keeps its size.
int16_t RulerCurveGenerate() {
  const std::string prompt = MessageLine(messages::kCategoryFiles, "rucgen1", 1);
  const store::ValueHandle given = PointsAsk(2, prompt.c_str(), 2);
  PointF p1, p2;
  if (store::ValueCount(given) != 2 ||
      !geometry::ValuePointGet(store::ValueListItems(given, 1, 1), p1) ||
      !geometry::ValuePointGet(store::ValueListItems(given, 2, 2), p2))
    return 1;
  const double d = geometry::PointDistanceD(p1, p2);
  if (d < kMinCut) return 1;

  // Earlier failures leave the outline showing. From here on it is erased and run is 0, which
  // tells RulerCommand to draw the ruler again if the cut fails.
  RulerDraw(-1);
  state.run = 0;

  std::vector<PointF> line;
  if (!Expanded(state.points, state.count, line)) return 1;
  const Crossing f = NearestOn(line, p1);
  const std::vector<Crossing> crossings = CircleCrossings(line, f.at, d);
  const Crossing* g = NearestTo(crossings, p2);
  // No part of the shape lies at that distance from F, so the piece cannot span the two points.
  if (g == nullptr) return 1;

  // A copy of the shape trimmed to the piece between the two, its
  // through-points laid anew along that piece.
  std::vector<PointF> curve(kCurveBuffer);
  std::copy(state.points, state.points + state.count, curve.begin());
  // The trim pair runs from the smaller length to the larger: F at 30 and G at 12 give (12, 30).
  // The reversal below restores the direction.
  curve[state.count] =
      PointF{float(std::min(f.along, g->along)), float(std::max(f.along, g->along))};
  int16_t n = state.count;
  if (geometry::CurvePointsResample(curve.data(), n, kCurveBuffer) != 0) return 1;
  if (f.along > g->along) {
    // The piece runs from G to F: turned round, it runs from F.
    std::reverse(curve.begin(), curve.begin() + n);
  }
  geometry::ElementPointsTransform(geometry::kTransformTurnMove, 0, f.at, g->at, p1, p2, 7,
                                   curve.data(), n);
  PointsDragEdit(1, curve.data(), n);
  // Editing can leave too few points for a curve; nothing is stored then.
  if (n < 2) return 1;

  const int16_t mode = store::HighlightModeGet();
  store::HighlightModeSet(store::kHighlightStore);
  store::ResultStageRun(geometry::ValueFromArrays(store::kValueCurve, n, curve.data()));
  store::HighlightModeSet(mode);
  return 0;
}

int16_t RulerCommand(int16_t shape) {
  if (shape == 0) {
    state.run = 0;
    state.rotating = 0;
    return 0;
  }
  const std::string prompt = MessageLine(messages::kCategoryFiles, "ruler1", 1);
  for (;;) {
    state.run = 0;
    if (RulerShapeLoad(shape) != 0) {
      state.run = 0;
      return 0;
    }
    // Set before the two calls, because RulerDraw ignores run 0 and RulerMouseEvent accepts mode 0
    // only at run 1.
    state.run = 1;
    RulerDraw(0);
    RulerMouseEvent(0, nullptr, 0);
    bool another = false;
    while (!another) {
      Prompt(nullptr);
      Prompt(prompt.c_str());
      state.run = 1;
      int16_t group = 0, item = 0, at[2] = {};
      const int16_t ended = RulerEventWait(group, item, at);
      // Mouse events move the ruler only during the wait; at 2 they are refused while a command
      // asks for its own points.
      state.run = 2;
      Prompt(nullptr);
      if (ended != 0) {
        Forget();
        state.run = 0;
        return 0;
      }
      if (group == 0) continue;
      switch (group * 10 + item) {
        case 11:
        case 12: store::Input().CommandRun(static_cast<int16_t>(item == 1 ? 6 : 7), nullptr); break;
        case 21: {
          const std::string text = MessageLine(messages::kCategoryFiles, "ruler3", 1);
          const store::ValueHandle v = PointsAsk(2, text.c_str(), 1);
          PointF s;
          if (!geometry::ValuePointGet(v, s)) {
            // Giving no point removes the second point and frees the ruler to turn again.
            state.secondSet = 0;
            RulerDraw(2);
            break;
          }
          state.second = s;
          state.secondSet = 1;
          PointF a = state.anchor;
          int16_t screen[2] = {};
          ViewWorldToScreen(kWorldToPixels, &a, screen);
          state.run = 1;
          // A drag to the anchor's own pixel hardly moves the shape, but with the second point set
          // it also turns the shape through that point.
          RulerMouseEvent(2, screen, 0);
          break;
        }
        case 22: {
          const std::string text = MessageLine(messages::kCategoryFiles, "ruler3", 2);
          const store::ValueHandle v = PointsAsk(1, text.c_str(), 1);
          PointF a;
          if (!geometry::ValuePointGet(v, a)) break;
          RulerDraw(-1);
          // The shape's points stay in place; later turns and scalings take the new anchor as
          // their centre.
          state.anchor = a;
          // The outline was erased above, and this call draws it again with the new anchor mark.
          RulerMouseEvent(6, nullptr, 0);
          break;
        }
        case 23:
          state.run = 1;
          RulerMouseEvent(4, nullptr, 0);
          break;
        case 31:
          if (RulerCurveGenerate() == 0) {
            ViewRedraw(kRedrawAsIs, 0, nullptr, 0.0f);
            state.run = 0;
            return 0;
          }
          // Not cut: the ruler stays, drawn again at once.
          if (state.run == 0) {
            // At run 0 RulerDraw would do nothing, so run is raised first.
            state.run = 2;
            RulerDraw(0);
            RulerDraw(1);
          }
          break;
        case 32: store::Input().CommandRun(0, "ss"); break;
        case 33: {
          const std::string text = MessageLine(messages::kCategoryFiles, "ruler2", 1);
          PointsAsk(0, text.c_str(), 1);
          break;
        }
        case 41:
          // The old outline goes before the points change, and mode 0 below centres the restored
          // shape and draws it.
          Forget();
          std::copy(std::begin(state.loaded), std::end(state.loaded), std::begin(state.points));
          state.anchor = state.loadedAnchor;
          state.secondSet = 0;
          state.scale = 1.0f;
          state.angle = 0.0f;
          state.mirror = 1;
          state.run = 1;
          RulerMouseEvent(0, nullptr, 0);
          break;
        case 42:
          Forget();
          // Sends the outer loop to the chooser instead of loading the same shape again.
          shape = 3;
          another = true;
          break;
        case 43:
          Forget();
          state.run = 0;
          return 0;
        default: break;
      }
    }
  }
}

// Forgets the outline without erasing it from the screen; the hooks stay set.
void RulerReset() {
  state = RulerState{};
  drawnShown = false;
  drawn[0] = drawn[1] = kPolylineEnd;
}

}  // namespace display
