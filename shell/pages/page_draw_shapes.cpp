// Arcs, circles, curves and offsets of the drawing page.
// Calls up: display::DrawAttrsCurrent (display/), macros::MacroState
// (macros/).
#include <cmath>

#include "display/draw_attrs.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_offsets.h"
#include "shell/commands/command_table.h"
#include "shell/input/input_step.h"
#include "shell/pages/page_draw_internal.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_queries.h"
#include "geometry/point_angle_types.h"

namespace shell::page_draw {

namespace {

// An offset narrower than this counts as no width typed (drawing units).
constexpr float kOffsetWidthMin = 0.001f;
// The colour cutting plotters cut.
constexpr int16_t kCutColour = 3;
constexpr int16_t kDashedStyle = 2;
// The owner code that marks the offsets of item 2.
constexpr int16_t kOffsetOwnerCode = 108;
constexpr int16_t kCurvePointsMax = 15;

// The full circle through three points: the arc through them with both its
// angles cleared. Empty when the points lie on one line.
store::ValueHandle CircleThrough(store::ValueHandle list) {
  const store::ValueHandle arc =
      geometry::ArcValueThrough3Points(Item(list, 1), Item(list, 2), Item(list, 3));
  geometry::ValueGeom g = geometry::ValueGeomGet(arc);
  if (g.kind != store::kValueArc) return store::ValueEmpty();
  g.coords[3] = 0.0f;
  g.coords[4] = 0.0f;
  return geometry::ValueFromGeometry(store::kValueArc, g.coords.data());
}

// The width of an offset through a point: the distance from the point to
// where the perpendicular through it meets the element. 0 with false when
// there is no such foot.
bool WidthThroughPoint(store::ValueHandle element, store::ValueHandle point, float& width) {
  const store::ValueHandle aside = geometry::PointAtAngle(
      geometry::kAngleSquare, 0.0f, element, point, 1.0f, geometry::ValuePickPoint(element));
  const store::ValueHandle from = geometry::ValueResolve(point);
  const store::ValueHandle across = geometry::LineValueFromPoints(from, aside);
  if (!Has(across)) return false;
  const store::ValueHandle foot = geometry::ElementIntersection(across, element, aside);
  if (!Has(foot)) return false;
  width = geometry::ValuePointDistance(foot, from);
  return true;
}

// Keeps the line style of one offset commit.
class StyleKept {
 public:
  StyleKept() : style_(display::DrawAttrsCurrent().lineStyle) {}
  ~StyleKept() { display::DrawAttrsCurrent().lineStyle = style_; }
  StyleKept(const StyleKept&) = delete;
  StyleKept& operator=(const StyleKept&) = delete;

 private:
  int16_t style_;
};

}  // namespace

int16_t DrawArcs(DrawPass& p) {
  if (store::ValueCount(p.v[0]) != 3) return kPassEnd;
  p.result = geometry::ArcValueThrough3Points(Item(p.v[0], 1), Item(p.v[0], 2), Item(p.v[0], 3));
  return kPassCommit;
}

int16_t DrawCircles(DrawPass& p) {
  const store::ValueHandle v1 = p.v[0];
  switch (p.triple.item) {
    case 1:
    case 5:
      p.result = geometry::CircleValueMake(1, p.v[1], store::ValueEmpty(), NumberOf(v1));
      if (p.triple.item == 5) display::DrawAttrsCurrent().colour = kCutColour;
      break;
    case 2:
    case 3:
      if (store::ValueCount(v1) != 2) return kPassEnd;
      p.result = geometry::CircleValueMake(p.triple.item, Item(v1, 1), Item(v1, 2), 0.0f);
      break;
    case 4:
      if (store::ValueCount(v1) != 3) return kPassEnd;
      p.result = CircleThrough(v1);
      break;
    default: return kPassCommit;
  }
  return Has(p.result) ? kPassCommit : kPassEnd;
}

// A loop of its own: one curve through up to 15 points per round, until
// fewer than three points come (or after one curve while a macro runs).
int16_t DrawCurves(DrawPass& p) {
  for (;;) {
    PointPreviewCurveSet(1);
    InputModeSet(1);
    const store::ValueHandle points =
        InputStepPoint(0, -kCurvePointsMax, MessageTextGet(messages::kCategoryExchange, "qex1002"));
    PointPreviewCurveSet(0);
    if (store::ValueCount(points) < 3) return kPassEnd;
    p.result = geometry::CurveValueMake(points);
    Commit(p.result);
    if (MacroRecording()) return kPassEnd;
  }
}

int16_t DrawOffsets(DrawPass& p) {
  const store::ValueHandle v1 = p.v[0], v2 = p.v[1];
  const int16_t item = p.triple.item;
  if (item == 11) {
    p.result = geometry::ValueChainOffset(v2, p.v[2], NumberOf(v1));
    return Has(p.result) ? kPassCommit : kPassEnd;
  }
  if (!Has(v1) || !Has(v2)) return kPassEnd;
  StyleKept kept;
  float width = 0.0f;
  if (item == 1 || item == 2) {
    width = CurrentNumber();
    if (std::fabs(width) < kOffsetWidthMin) {
      const store::ValueHandle typed =
          InputStepNumber(0, -1, MessageTextGet(messages::kCategoryExchange, "qex1003"));
      // Nothing typed: the user left the command, not an offset of width 0.
      if (!Has(typed)) return kPassEnd;
      CurrentNumberValueSet(typed);
      width = NumberOf(typed);
    }
    if (item == 2) display::DrawAttrsCurrent().lineStyle = kDashedStyle;
  } else if (!WidthThroughPoint(v1, v2, width)) {
    return kPassEnd;
  }
  const float widths[2] = {width, width};
  p.result = geometry::ValueOffset(0, v1, widths, v2);
  const store::ValueHandle stored = Commit(p.result);
  if (item == 2) geometry::ElementListAttributeSet(kOffsetOwnerCode, 0, stored);
  return 0;
}

}  // namespace shell::page_draw
