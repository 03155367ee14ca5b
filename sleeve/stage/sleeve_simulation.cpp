// The quick sleeve cap simulation of the armhole and sleeve command.
#include "sleeve/stage/sleeve_simulation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "geometry/outlines/chain.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "messages/message_text.h"
#include "sleeve/stage/sleeve_drag.h"
#include "store/values/heap_slot_modes.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"

namespace sleeve {
namespace {

using geometry::PointF;
using store::ValueHandle;

constexpr float kFar = 1000000.0f;
constexpr float kInside = 0.001f;
constexpr int16_t kArmholeSteps = 15;
// The value-heap slot kept while the figure is rebuilt for every move.
constexpr int16_t kFigureHeapSlot = 70;
constexpr int kDrawSteps = 24;
constexpr int kPromptWidth = 40;
// Answers of the offset form.
constexpr int16_t kFormBack = 0;
constexpr int16_t kFormAbandon = 2;

ValueHandle Pt(PointF p) { return geometry::PointValueMake(p.x, p.y); }

bool Ends(ValueHandle v, PointF& first, PointF& last) {
  const float length = geometry::ValueLength(v);
  return geometry::ValuePointGet(geometry::ElementPointAlong(v, 0.0f, store::ValueEmpty()),
                                 first) &&
         geometry::ValuePointGet(geometry::ElementPointAlong(v, length, store::ValueEmpty()), last);
}

float Distance(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The upper (nearer a point far above) and lower ends of a value.
bool UpperLower(ValueHandle v, PointF& upper, PointF& lower) {
  PointF a{}, b{};
  if (!Ends(v, a, b)) return false;
  const PointF above{0, kFar};
  const bool aUpper = Distance(a, above) <= Distance(b, above);
  upper = aUpper ? a : b;
  lower = aUpper ? b : a;
  return true;
}

// A copy of a line, arc or curve value moved by d (the picked element
// itself stays as it is).
ValueHandle MovedCopy(ValueHandle v, PointF d) {
  const geometry::ValueGeom g = geometry::ValueGeomGet(v);
  auto moved = [d](PointF p) { return PointF{p.x + d.x, p.y + d.y}; };
  if (g.kind == store::kValueLine) {
    PointF a{}, b{};
    if (!Ends(v, a, b)) return store::ValueEmpty();
    a = moved(a);
    b = moved(b);
    return geometry::LineValueFromCoords(a.x, a.y, b.x, b.y);
  }
  if (g.kind == store::kValueArc) {
    const float length = geometry::ValueLength(v);
    PointF p[3];
    for (int i = 0; i < 3; ++i)
      if (!geometry::ValuePointGet(
              geometry::ElementPointAlong(v, length * i / 2, store::ValueEmpty()), p[i]))
        return store::ValueEmpty();
    return geometry::ArcValueThrough3Points(Pt(moved(p[0])), Pt(moved(p[1])), Pt(moved(p[2])));
  }
  if (g.kind == store::kValueCurve) {
    std::vector<PointF> p;
    for (int i = 0; i < g.count(); ++i) p.push_back(moved(g.point(i)));
    return geometry::CurveValueMake(PointsValue(p.data(), static_cast<int>(p.size())));
  }
  return store::ValueEmpty();
}

bool Drawable(ValueHandle v) {
  const int16_t k = geometry::ValueGeomGet(v).kind;
  return k == store::kValueLine || k == store::kValueArc || k == store::kValueCurve;
}

// Whether the armhole is an arc that runs clockwise from its top to its
// bottom: then the counter-clockwise piece from the bottom to the top, not
// the one from the top to the bottom, is the armhole itself.
bool ClockwiseFromTop(const SimArmhole& a) {
  if (geometry::ValueGeomGet(a.curve).kind != store::kValueArc) return false;
  const ValueHandle top = Pt(a.top), bottom = Pt(a.bottom);
  const float length = geometry::ValueLength(a.curve);
  const float down =
      geometry::ValueLength(geometry::ValuePartBetween(a.curve, top, top, bottom, bottom));
  const float up =
      geometry::ValueLength(geometry::ValuePartBetween(a.curve, bottom, bottom, top, top));
  return std::fabs(up - length) < std::fabs(down - length);
}

// One side of the figure: the armhole cut at the vertical x = cutX, its
// upper part and mirrored lower part moved from the armhole's top to p;
// the lower ends of both after the move.
bool SideParts(const SimArmhole& a, float cutX, float height, PointF p, ValueHandle& parts,
               PointF& upperLow, PointF& mirroredLow) {
  const ValueHandle cut = geometry::LineValueFromCoords(cutX, a.top.y, cutX, a.top.y - height);
  const ValueHandle crossing =
      geometry::ElementIntersection(cut, a.curve, Pt(PointF{cutX, a.top.y - height / 2}));
  PointF x{};
  if (!geometry::ValuePointGet(crossing, x)) return false;
  const ValueHandle top = Pt(a.top), at = Pt(x), bottom = Pt(a.bottom);
  // The part of an arc runs counter-clockwise from its first cut: an
  // armhole that runs clockwise from its top is cut with the cuts the other
  // way round, or the parts would be the rest of the circle.
  const bool clockwise = ClockwiseFromTop(a);
  const ValueHandle upper = clockwise ? geometry::ValuePartBetween(a.curve, at, at, top, top)
                                      : geometry::ValuePartBetween(a.curve, top, top, at, at);
  const ValueHandle lower = clockwise ? geometry::ValuePartBetween(a.curve, bottom, bottom, at, at)
                                      : geometry::ValuePartBetween(a.curve, at, at, bottom, bottom);
  // The parts are moved and mirrored in place: never the picked element.
  auto same = [](ValueHandle x, ValueHandle y) { return x.kind == y.kind && x.first == y.first; };
  if (store::ValueIsEmpty(upper) || store::ValueIsEmpty(lower) || same(upper, a.curve) ||
      same(lower, a.curve))
    return false;
  geometry::ValueListMirror(lower, cut);
  parts = store::ValueListCombine(upper, lower);
  geometry::ValueListMoveRotate(0, parts, Pt(a.top), 0.0f, Pt(p));
  PointF ignored{};
  return UpperLower(upper, ignored, upperLow) && UpperLower(lower, ignored, mirroredLow);
}

Figure FigureOf(ValueHandle list) {
  Figure f;
  for (const ValueHandle v : store::ValueListHandles(list)) {
    const float length = geometry::ValueLength(v);
    std::vector<PointF> line;
    const int steps = geometry::ValueGeomGet(v).kind == store::kValueLine ? 1 : kDrawSteps;
    for (int i = 0; i <= steps; ++i) {
      PointF q{};
      if (geometry::ValuePointGet(
              geometry::ElementPointAlong(v, length * i / steps, store::ValueEmpty()), q))
        line.push_back(q);
    }
    f.push_back(std::move(line));
  }
  return f;
}

std::string PromptOf(float v) {
  char format[kPromptWidth + 1] = {};
  messages::MessageLinesGet(messages::kCategoryViews, "qsodesim1", format, kPromptWidth + 1, 1);
  char text[kPromptWidth + 32] = {};
  messages::MessageFormat(text, sizeof text, format, "f", static_cast<double>(v));
  return text;
}

}  // namespace

SimArmhole SimArmholeMake(ValueHandle picked) {
  SimArmhole a;
  const int n = store::ValueCount(picked);
  if (n < 1 || n > 2) return a;
  const ValueHandle first = store::ValueListItems(picked, 1, 1);
  if (!Drawable(first)) return a;
  ValueHandle curve = first;
  if (n == 2) {
    const ValueHandle second = store::ValueListItems(picked, 2, 2);
    PointF up1{}, low1{}, up2{}, low2{};
    if (!Drawable(second) || !UpperLower(first, up1, low1) || !UpperLower(second, up2, low2))
      return a;
    const ValueHandle moved = MovedCopy(second, PointF{low1.x - up2.x, low1.y - up2.y});
    ValueHandle divided;
    if (store::ValueIsEmpty(moved) ||
        geometry::ChainEqualDivide(store::ValueListCombine(first, moved), kArmholeSteps, divided) !=
            0)
      return a;
    curve = divided;
  }
  PointF lower{};
  if (!UpperLower(curve, a.top, lower)) return a;
  PointF s{}, e{};
  Ends(curve, s, e);
  // The bottom is the point the whole length away from the top.
  a.bottom = Distance(s, a.top) <= Distance(e, a.top) ? e : s;
  a.curve = curve;
  return a;
}

float SimCutShift(float v, const SimArmhole& front, const SimArmhole& back) {
  const float hF = std::fabs(front.top.x - front.bottom.x) / 2;
  const float hB = std::fabs(back.top.x - back.bottom.x) / 2;
  float g = v / 2;
  if (front.bottom.x < front.top.x) g = -g;
  const float m = std::min(hF, hB) - kInside;
  return std::clamp(g, -m, m);
}

ValueHandle SimFigure(float v, const SimArmhole& front, const SimArmhole& back, PointF p) {
  const float hF = std::fabs(front.top.x - front.bottom.x) / 2;
  const float hB = std::fabs(back.top.x - back.bottom.x) / 2;
  const float height = std::fabs(front.top.y - front.bottom.y);
  const float base = p.y - 1.5f * height;
  const float g = SimCutShift(v, front, back);
  auto toward = [](float from, float to) { return to < from ? -1.0f : 1.0f; };
  const float frontCut = front.top.x + toward(front.top.x, front.bottom.x) * (hF + g);
  const float backCut = front.top.x + toward(front.top.x, back.bottom.x) * (hB - g);
  ValueHandle frontParts, backParts;
  PointF fu{}, fm{}, bu{}, bm{};
  const bool frontDone = SideParts(front, frontCut, height, p, frontParts, fu, fm);
  const bool backDone = SideParts(back, backCut, height, p, backParts, bu, bm);
  ValueHandle figure = store::ValueEmpty();
  auto add = [&figure](ValueHandle v) { figure = store::ValueListAppend(figure, v); };
  auto guide = [&](PointF from) {
    add(geometry::LineValueFromCoords(from.x, from.y, from.x, base));
  };
  if (frontDone) add(frontParts);
  if (backDone) add(backParts);
  if (frontDone) {
    guide(fu);
    guide(fm);
  }
  if (backDone) {
    guide(bu);
    if (!frontDone || std::fabs(bm.x - fm.x) > kInside) guide(bm);
  }
  add(geometry::LineValueFromCoords(p.x, p.y, p.x, base));
  return figure;
}

int16_t SleeveSimulationRun(ValueHandle front, ValueHandle back, ValueHandle top) {
  PointF p{};
  if (store::ValueCount(front) == 0 || store::ValueCount(back) == 0 ||
      !geometry::ValuePointGet(store::ValueListItems(top, 1, 1), p))
    return 1;
  const SimArmhole f = SimArmholeMake(front);
  const SimArmhole b = SimArmholeMake(back);
  if (store::ValueIsEmpty(f.curve) || store::ValueIsEmpty(b.curve)) return 1;
  const float height = std::fabs(f.top.y - f.bottom.y);
  const SleeveServices& s = SleeveServicesGet();
  const PointF frame[2] = {p, PointF{p.x, p.y - 1.5f * height}};
  ViewFitPoints(frame, 2, 0.7f);
  if (s.cursorWarp) s.cursorWarp(PointF{p.x, p.y - height});

  store::ValueHeapSlot(store::kHeapSlotSave, kFigureHeapSlot);
  float v = 0.0f;
  ValueHandle figure;
  bool shown = false;
  auto show = [&] {
    store::ValueHeapSlot(store::kHeapSlotRestore, kFigureHeapSlot);
    figure = SimFigure(v, f, b, p);
    FigureShow(FigureOf(figure), shown);
    store::PromptTextShow(PromptOf(v).c_str());
  };
  show();
  bool finished = false;
  for (;;) {
    SleeveDragInput in;
    if (!DragNext(in)) break;
    if (in.kind == SleeveDragInput::kView) {
      if (s.viewCommand) s.viewCommand(in.event);
      show();
      continue;
    }
    if (in.kind == SleeveDragInput::kKey) continue;
    if (in.kind == SleeveDragInput::kRight) {
      // The prompt line keeps the formatted offset while the form shows.
      float numbers[1] = {v};
      int16_t choices[1] = {0};  // the buttons' panel
      const int16_t answer =
          display::PanelDialogRun("sys$ssim", 0, 1, nullptr, 0, numbers, 2, choices, {0, 1, 1});
      if (answer == kFormAbandon) break;
      if (std::isfinite(numbers[0])) v = numbers[0];
      show();
      if (answer == kFormBack) continue;
      finished = true;
      break;
    }
    if (s.cursorWorld) v = s.cursorWorld(in.x, in.y).x - p.x;
    show();
    if (in.kind == SleeveDragInput::kLeft) {
      finished = true;
      break;
    }
  }
  FigureErase(shown);
  store::PromptTextShow(nullptr);
  if (!finished) return 1;
  store::Input().ElementsStore(figure);
  return 0;
}

}  // namespace sleeve
