// The temporary graduated scale; see the header.
#include "display/views/scale_marks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "display/draw/element_draw.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "geometry/curves/curve.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/environment_settings.h"
#include "store/values/value_lists.h"
#include "display/input/highlight_modes.h"

namespace display {

using geometry::PointF;
using store::ValueHandle;

namespace {

// Lays graduation marks along the path given by the first item and draws them as highlights. The
// layout picks the path by the item's kind, steps along it one unit at a time, then turns each
// step into a tick, a label or both, set off to one side of the path. Drawing is a separate pass
// that works from the finished marks, so an item that yields none is turned away before any
// setting is touched. The text settings and drawing colour are shared state: drawing saves them
// first and puts them back at the end.
ValueHandle FirstItem(ValueHandle v) { return store::ValueListItems(v, 1, 1); }
ValueHandle PointValue(PointF p) { return geometry::PointValueMake(p.x, p.y); }

}  // namespace

namespace {

// Three decimals with the trailing zeros cut: 12.5 prints as 12.500 and becomes 12.5, while 10
// loses its bare point too. A tiny negative such as -0.0001 would end as -0, hence the last test.
std::string NumberLabel(float value) {
  char text[32] = {};
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
  std::string s(text);
  // Zeros may be stripped only after a decimal point; without one they would be digits of the
  // whole number.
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
  // NaN marks a slot that the measuring has not filled, which the loop below looks for.
  const PointF unset{std::nanf(""), std::nanf("")};
  std::vector<PointF> points(static_cast<size_t>(count), unset);
  geometry::CurveSmoothLevelSet(3);
  geometry::CurveMeasure(geometry::kMeasurePointsAt, curve, n, from, lengths.data(), count,
                         points.data());
  // Runs upwards because each continued point builds on the two before it. With a curve 7.5 long
  // and count 9, distance 8 lies past the end and becomes twice point 7 minus point 6. Points 0
  // and 1 have no such fallback.
  for (int k = 2; k < count; ++k) {
    PointF& q = points[static_cast<size_t>(k)];
    if (!std::isnan(q.x)) continue;
    const PointF a = points[static_cast<size_t>(k - 2)], b = points[static_cast<size_t>(k - 1)];
    q = PointF{2 * b.x - a.x, 2 * b.y - a.y};
  }
  return points;
}

}  // namespace

// Returns an empty list for an unsupported kind, a lone point or a path shorter than 0.0001. Point
// items need a second point as item 2; other kinds use the first item alone.
std::vector<ScaleMark> ScaleMarksLayout(ValueHandle items, float unitFactor) {
  std::vector<ScaleMark> marks;
  const ValueHandle first = FirstItem(items);
  const geometry::ValueGeom g = geometry::ValueGeomGet(first);
  float lambda = 0.0f;
  std::vector<PointF> ticks;
  auto straight = [&](PointF a, PointF b) {
    lambda = geometry::PointDistance(a, b);
    if (lambda < 0.0001f) return false;
    // At least 2 and at most 500 units are laid out, while lambda keeps the true length for the
    // label. A length of 12.4 gives 14 ticks, 0 to 13.
    const float clamped = std::clamp(lambda, 2.0f, 500.0f);
    const int count = static_cast<int>(clamped) + 2;
    for (int k = 0; k < count; ++k)
      ticks.push_back(PointF{a.x + (b.x - a.x) / lambda * static_cast<float>(k),
                             a.y + (b.y - a.y) / lambda * static_cast<float>(k)});
    return true;
  };
  auto alongCurve = [&](const PointF* curve, int n, PointF from) {
    // Copies n + 1 entries, so the caller's array must hold one more than its point count.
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
    // Graduation starts at the end nearer the pick point; a tie goes to the line's own start.
    made = geometry::PointDistance(a, pick) <= geometry::PointDistance(b, pick) ? straight(a, b)
                                                                                : straight(b, a);
  } else if (g.kind == store::kKindArc) {
    const geometry::ArcRec a = g.arc();
    float end = a.end;
    // Keeps the sweep increasing across 0 degrees: 350 to 20 becomes 350 to 380, sampled at 350,
    // 357.5, 365, 372.5 and 380.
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
  // The last tick gets no mark; it only gives the one before it a direction. With 14 ticks, marks
  // 0 to 11 are graduations and mark 12 carries the length.
  for (int k = 0; k <= count - 2; ++k) {
    const PointF at = ticks[static_cast<size_t>(k)], next = ticks[static_cast<size_t>(k + 1)];
    const float step = geometry::PointDistance(at, next);
    // The unit normal, a quarter turn from the path: direction (1, 0) gives (0, 1). Coinciding
    // ticks fall back to (0, 1) instead of dividing by zero.
    const PointF dir =
        step > 0.0f ? PointF{-(next.y - at.y) / step, (next.x - at.x) / step} : PointF{0.0f, 1.0f};
    ScaleMark m;
    m.at = at;
    m.tickEnd = at;
    if (k == count - 2) {
      // tickEnd stays equal to the position here, so the length mark draws as a label without a
      // tick.
      const float d = 2.0f * unitFactor + 1.0f;
      m.labelAt = PointF{at.x + dir.x * d, at.y + dir.y * d};
      m.label = NumberLabel(lambda);
      m.length = true;
    } else {
      float tick = 0.5f * unitFactor;
      // Tens must be tested before fives, since each multiple of 10 is also one of 5. With
      // unitFactor 1 the ticks are 2, 1 and 0.5 long.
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
  if (view > 0) ViewSelect(view);
  const ValueHandle first = FirstItem(items);
  if (geometry::ValueGeomGet(first).kind == store::kValuePoint)
    ValueHighlight(kHighlightAlways,
                   geometry::LineValueFromPoints(first, store::ValueListItems(items, 2, 2)), 8);
  else
    ValueHighlight(3, first, 8);

  int16_t shorts[4] = {};
  float reals[7] = {};
  store::TextSettingsAccess(store::kTextShortsGet, shorts);
  store::TextSettingsAccess(store::kTextRealsGet, reals);
  float box[4] = {}, scale = 1.0f;
  ViewBoxAccess(kBoxScale, view, box, &scale);
  // Multiplying by the view's scale ties the label height to the view rather than to the user's
  // text size.
  const float height = 15.0f * scale * static_cast<float>(MarkInterfaceScale());
  // The second short and the fourth real carry over from the user's settings; the rest are
  // replaced for the labels.
  int16_t labelShorts[4] = {0, shorts[1], 2, 2};
  float labelReals[7] = {height, height, height, reals[3], 0.0f, 0.0f, 0.0f};
  store::TextSettingsAccess(store::kTextShortsSet, labelShorts);
  store::TextSettingsAccess(store::kTextRealsSet, labelReals);
  for (const ScaleMark& m : marks) {
    if (geometry::PointDistance(m.at, m.tickEnd) > 0.0f)
      ValueHighlight(kHighlightAlways,
                     geometry::LineValueFromPoints(PointValue(m.at), PointValue(m.tickEnd)), 8);
    if (m.label.empty()) continue;
    const ValueHandle text = geometry::TextValueMake(
        store::ValueStringMake(m.label.c_str(), static_cast<int>(m.label.size())),
        PointValue(m.labelAt), store::ValueEmpty());
    ValueHighlight(kHighlightAlways, text, m.length ? 4 : 8);
  }
  // Nothing in the loop above returns early, so the saved text settings are put back after the
  // last label.
  store::TextSettingsAccess(store::kTextShortsSet, shorts);
  store::TextSettingsAccess(store::kTextRealsSet, reals);
  attrs.colour = colour;
  return 0;
}

}  // namespace display
