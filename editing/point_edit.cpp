// Point editing of single elements and the temporary scale; see the header.
#include "editing/point_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "display/value_codes.h"
#include "display/view.h"
#include "editing/edit_messages.h"
#include "editing/reshape_length.h"
#include "editing/stored_element.h"
#include "editing/value_points.h"
#include "geometry/curve.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "geometry/value_access.h"
#include "geometry/value_constructors.h"
#include "geometry/value_measure.h"
#include "geometry/value_queries.h"
#include "grading/grading_record_standin.h"
#include "display/element_draw.h"
#include "messages/message_text.h"
#include "store/drawing_attributes.h"
#include "store/environment_settings.h"

namespace editing {

using geometry::PointF;
using store::ValueHandle;

namespace {

constexpr float kNearestStart = 99999.0f;

int CurveCapacity() { return store::kElementRecFloats / 2; }

// Shows the element highlighted and its points as marks while a point is
// asked; the drawing colour and pen kind come back afterwards.
class PointsShown {
 public:
  PointsShown(ValueHandle element, const PointF* points, int n)
      : colour_(store::DrawAttrsCurrent().colour) {
    display::ValueHighlight(3, element, 9);
    ValueHandle marks = store::ValueEmpty();
    for (int i = 0; i < n; ++i) marks = store::ValueListAppend(marks, PointValue(points[i]));
    store::DrawKindSet(1, 5);
    display::ValueHighlight(3, marks, 5);
  }
  ~PointsShown() {
    store::DrawAttrsCurrent().colour = colour_;
    store::DrawKindSet(1, 1);
  }

 private:
  int16_t colour_;
};

bool PointAsked(const char* key, PointF& p) {
  if (!Reshape().point) return false;
  const ValueHandle v = Reshape().point(messages::MessageTextGet(messages::kCategoryViews, key));
  return geometry::ValuePointGet(v, p);
}

}  // namespace

int PointInsertIndex(const PointF* points, int n, PointF p) {
  float best = kNearestStart;
  int index = 0;
  for (int i = 1; i < n; ++i) {
    geometry::LineEq line;
    if (geometry::LineEqFromPoints(points[i - 1], points[i], line) != 0) continue;
    const PointF foot = geometry::LineEqFoot(p, line);
    if (geometry::PointInBoxTest(foot, points[i - 1], points[i]) == 0) continue;
    const float d = std::fabs(geometry::LineEqSignedDistance(p, line));
    if (d <= best) {
      best = d;
      index = i;
    }
  }
  return index;
}

int16_t PointAddRun(ValueHandle* values) {
  if (values == nullptr) return 1;
  const ValueHandle item = FirstItem(values[0]);
  StoredElement e;
  if (!StoredElementRead(item, e)) return 1;
  PointF* p = e.points();
  int16_t n = 0;
  if (e.kind == store::kKindCurve) {
    n = static_cast<int16_t>(e.count());
    geometry::CurveSmoothLevelSet(3);
    geometry::CurvePointsResample(p, n, CurveCapacity());
    e.aux[0] = n;
  } else if (e.kind == store::kKindLine) {
    n = 2;
  } else if (e.kind == store::kKindValueLabel) {
    // The label's points live in its grading-point list.
    return grading::GradingRecordAccess(6, e.number, 0) == 0 ? 0 : 1;
  } else {
    return 1;
  }
  // A stored curve holds no more points than this.
  if (n >= store::kCurveMaxPoints) {
    EditMessageBox(messages::kCategoryViews, "qpadd2", 0, 1);
    return 1;
  }
  PointF at{};
  {
    const PointsShown shown(item, p, n);
    if (!PointAsked("qpadd1", at)) return 1;
  }
  if (e.kind == store::kKindLine) {
    const PointF start = p[0], end = p[1];
    p[0] = start;
    p[1] = at;
    p[2] = end;
    p[3] = PointF{};
    e.aux[0] = 3;
    uint8_t links[32] = {};
    store::ElementInfoIo(1, store::kInfoRead, e.number, store::kInfoLinks, links);
    int16_t number = 0;
    std::vector<float> rec = e.rec;
    std::vector<int16_t> aux = e.aux;
    if (store::ElementStore(1, store::kKindCurve, e.attrs, rec.data(), aux.data(), &number) != 0 ||
        number == 0)
      return 1;
    store::ElementDelete(1, e.number);
    store::ElementInfoIo(1, store::kInfoWrite, number, store::kInfoLinks, links);
    PointF pick{};
    geometry::ValuePointGet(geometry::ValuePickPoint(item), pick);
    values[0] = geometry::ElementRefValueMake(1, 0, number, pick.x, pick.y);
    return 0;
  }
  const int index = PointInsertIndex(p, n, at);
  std::copy_backward(p + index, p + n, p + n + 1);
  p[index] = at;
  p[n + 1] = PointF{};
  e.aux[0] = static_cast<int16_t>(n + 1);
  return StoredElementRewrite(e) ? 0 : 1;
}

int16_t PointDeleteRun(ValueHandle* values) {
  if (values == nullptr) return 1;
  const ValueHandle item = FirstItem(values[0]);
  StoredElement e;
  if (!StoredElementRead(item, e) || e.kind != store::kKindCurve || e.count() <= 3) return 1;
  PointF* p = e.points();
  int16_t n = static_cast<int16_t>(e.count());
  if (std::fabs(p[n].x) > 0.001f || std::fabs(p[n].y) > 0.001f) {
    geometry::CurveSmoothLevelSet(3);
    geometry::CurvePointsResample(p, n, CurveCapacity());
  }
  PointF at{};
  {
    const PointsShown shown(item, p, n);
    if (!PointAsked("qpdel1", at)) return 1;
  }
  float best = kNearestStart;
  int nearest = -1;
  for (int i = 0; i < n; ++i) {
    const float d = geometry::PointDistance(p[i], at);
    if (d < best) {
      best = d;
      nearest = i;
    }
  }
  if (nearest < 0) return 1;
  display::ValueHighlight(3, PointValue(p[nearest]), 0);
  std::copy(p + nearest + 1, p + n, p + nearest);
  --n;
  p[n] = PointF{};
  e.aux[0] = n;
  return StoredElementRewrite(e) ? 0 : 1;
}

namespace {

// The size and reference point (the end nearer the pick) of a point, line,
// arc or curve element.
bool SizeAndPoint(ValueHandle ref, int16_t& size, PointF& point) {
  StoredElement e;
  if (!StoredElementRead(ref, e) || e.kind < 1 || e.kind >= 8) return false;
  size = e.attrs[store::kAttrSize];
  return geometry::ValuePointGet(
      geometry::ElementPointAlong(ref, 0.0f, geometry::ValuePickPoint(ref)), point);
}

}  // namespace

int16_t ListShiftToElement(ValueHandle list, ValueHandle reference, ValueHandle targets) {
  if (store::ValueIsEmpty(list) || store::ValueIsEmpty(reference) || store::ValueIsEmpty(targets))
    return 1;
  int16_t s0 = 0;
  PointF p0{};
  if (!SizeAndPoint(FirstItem(reference), s0, p0)) return 1;
  const std::vector<ValueHandle> items = store::ValueListHandles(list);
  for (const ValueHandle target : store::ValueListHandles(targets)) {
    int16_t si = 0;
    PointF pi{};
    if (!SizeAndPoint(target, si, pi) || si == s0) continue;
    for (const ValueHandle item : items) {
      StoredElement e;
      if (!StoredElementRead(item, e) || e.attrs[store::kAttrSize] != si) continue;
      if (geometry::ElementPointsTransform(geometry::kTransformMove, 1, pi, p0, PointF{}, PointF{},
                                           e.kind, e.points(), e.count()) != 0)
        continue;
      StoredElementRewrite(e);
    }
  }
  return 0;
}

namespace {

std::string NumberLabel(float value) {
  char text[32] = {};
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
  std::string s(text);
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s == "-0" ? "0" : s;
}

// The points at the distances 0, 1, ..., count - 1 along the path (a
// straight line from `from` in direction u, or a curve measured from the
// end nearer `from`); beyond a curve's end they go on along its last step.
std::vector<PointF> TicksAlongCurve(const PointF* curve, int n, PointF from, int count) {
  std::vector<float> lengths(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) lengths[static_cast<size_t>(k)] = static_cast<float>(k);
  const PointF unset{std::nanf(""), std::nanf("")};
  std::vector<PointF> points(static_cast<size_t>(count), unset);
  geometry::CurveSmoothLevelSet(3);
  geometry::CurveMeasure(geometry::kMeasurePointsAt, curve, n, from, lengths.data(), count,
                         points.data());
  for (int k = 2; k < count; ++k) {
    PointF& q = points[static_cast<size_t>(k)];
    if (!std::isnan(q.x)) continue;
    const PointF a = points[static_cast<size_t>(k - 2)], b = points[static_cast<size_t>(k - 1)];
    q = PointF{2 * b.x - a.x, 2 * b.y - a.y};
  }
  return points;
}

}  // namespace

std::vector<ScaleMark> ScaleMarksLayout(ValueHandle items, float unitFactor) {
  std::vector<ScaleMark> marks;
  const ValueHandle first = FirstItem(items);
  const geometry::ValueGeom g = geometry::ValueGeomGet(first);
  float lambda = 0.0f;
  std::vector<PointF> ticks;
  auto straight = [&](PointF a, PointF b) {
    lambda = geometry::PointDistance(a, b);
    if (lambda < 0.0001f) return false;
    const float clamped = std::clamp(lambda, 2.0f, 500.0f);
    const int count = static_cast<int>(clamped) + 2;
    for (int k = 0; k < count; ++k)
      ticks.push_back(PointF{a.x + (b.x - a.x) / lambda * static_cast<float>(k),
                             a.y + (b.y - a.y) / lambda * static_cast<float>(k)});
    return true;
  };
  auto alongCurve = [&](const PointF* curve, int n, PointF from) {
    std::vector<PointF> whole(curve, curve + n + 1);
    geometry::CurveSmoothLevelSet(3);
    geometry::CurveMeasure(geometry::kMeasureTotal, whole.data(), n, PointF{}, &lambda, 1, nullptr);
    if (lambda < 0.0001f) return false;
    const int count = static_cast<int>(std::clamp(lambda, 2.0f, 500.0f)) + 2;
    ticks = TicksAlongCurve(whole.data(), n, from, count);
    return true;
  };
  PointF pick{};
  geometry::ValuePointGet(geometry::ValuePickPoint(first), pick);
  bool made = false;
  if (g.kind == store::kValuePoint) {
    PointF a{}, b{};
    made = store::ValueCount(items) >= 2 && geometry::ValuePointGet(first, a) &&
           geometry::ValuePointGet(store::ValueListItems(items, 2, 2), b) && straight(a, b);
  } else if (g.kind == store::kKindLine) {
    const geometry::LineRec l = g.line();
    const PointF a{l.x, l.y};
    const PointF b = geometry::LineRecPointAt(l, a, l.length);
    made = geometry::PointDistance(a, pick) <= geometry::PointDistance(b, pick) ? straight(a, b)
                                                                                : straight(b, a);
  } else if (g.kind == store::kKindArc) {
    const geometry::ArcRec a = g.arc();
    float end = a.end;
    if (end < a.start - 0.001f) end += 360.0f;
    PointF curve[6];
    for (int k = 0; k < 5; ++k) {
      const float t = (a.start + (end - a.start) * static_cast<float>(k) / 4.0f) / 57.29577951f;
      curve[k] = PointF{a.cx + a.radius * std::cos(t), a.cy + a.radius * std::sin(t)};
    }
    curve[5] = PointF{};
    made = alongCurve(curve, 5, pick);
  } else if (g.kind == store::kKindCurve) {
    made = alongCurve(g.points(), g.count(), pick);
  }
  if (!made || ticks.size() < 2) return marks;

  const int count = static_cast<int>(ticks.size());
  for (int k = 0; k <= count - 2; ++k) {
    const PointF at = ticks[static_cast<size_t>(k)], next = ticks[static_cast<size_t>(k + 1)];
    const float step = geometry::PointDistance(at, next);
    const PointF dir =
        step > 0.0f ? PointF{-(next.y - at.y) / step, (next.x - at.x) / step} : PointF{0.0f, 1.0f};
    ScaleMark m;
    m.at = at;
    m.tickEnd = at;
    if (k == count - 2) {
      const float d = 2.0f * unitFactor + 1.0f;
      m.labelAt = PointF{at.x + dir.x * d, at.y + dir.y * d};
      m.label = NumberLabel(lambda);
      m.length = true;
    } else {
      float tick = 0.5f * unitFactor;
      if (k % 10 == 0)
        tick = 2.0f * unitFactor;
      else if (k % 5 == 0)
        tick = unitFactor;
      m.tickEnd = PointF{at.x + dir.x * tick, at.y + dir.y * tick};
      if (k % 5 == 0) {
        m.labelAt = PointF{at.x + dir.x * (tick + 1.0f), at.y + dir.y * (tick + 1.0f)};
        m.label = NumberLabel(static_cast<float>(k));
      }
    }
    marks.push_back(m);
  }
  return marks;
}

int16_t ElementScaleDraw(int16_t view, ValueHandle items) {
  const std::vector<ScaleMark> marks = ScaleMarksLayout(items, store::UnitScale());
  if (marks.empty()) return 1;
  store::DrawAttrs& attrs = store::DrawAttrsCurrent();
  const int16_t colour = attrs.colour;
  if (view > 0) display::ViewSelect(view);
  const ValueHandle first = FirstItem(items);
  if (geometry::ValueGeomGet(first).kind == store::kValuePoint)
    display::ValueHighlight(
        3, geometry::LineValueFromPoints(first, store::ValueListItems(items, 2, 2)), 8);
  else
    display::ValueHighlight(3, first, 8);

  int16_t shorts[4] = {};
  float reals[7] = {};
  store::TextSettingsAccess(store::kTextShortsGet, shorts);
  store::TextSettingsAccess(store::kTextRealsGet, reals);
  float box[4] = {}, scale = 1.0f;
  display::ViewBoxAccess(display::kBoxScale, view, box, &scale);
  const float height = 15.0f * scale * static_cast<float>(display::MarkInterfaceScale());
  int16_t labelShorts[4] = {0, shorts[1], 2, 2};
  float labelReals[7] = {height, height, height, reals[3], 0.0f, 0.0f, 0.0f};
  store::TextSettingsAccess(store::kTextShortsSet, labelShorts);
  store::TextSettingsAccess(store::kTextRealsSet, labelReals);
  for (const ScaleMark& m : marks) {
    if (geometry::PointDistance(m.at, m.tickEnd) > 0.0f)
      display::ValueHighlight(
          3, geometry::LineValueFromPoints(PointValue(m.at), PointValue(m.tickEnd)), 8);
    if (m.label.empty()) continue;
    const ValueHandle text = geometry::TextValueMake(
        store::ValueStringMake(m.label.c_str(), static_cast<int>(m.label.size())),
        PointValue(m.labelAt), store::ValueEmpty());
    display::ValueHighlight(3, text, m.length ? 4 : 8);
  }
  store::TextSettingsAccess(store::kTextShortsSet, shorts);
  store::TextSettingsAccess(store::kTextRealsSet, reals);
  attrs.colour = colour;
  return 0;
}

}  // namespace editing
