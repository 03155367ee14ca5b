/*
 * Turns points, or a picked place on an element, into small marks made of circles, strokes and
 * arcs, and stores each part at once. Path marks and crosses pass through StoreOwned, which adds
 * an owner code and record, while the half circles are stored without one and returned as a list.
 * Only the path marks redraw the views; after the other two that is left to the caller. The
 * routines share no state of their own.
 */
#include "editing/marks/path_marks.h"

#include <cmath>

#include "display/views/view.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_offsets.h"
#include "geometry/values/value_queries.h"
#include "store/elements/result_stage.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "geometry/point_angle_types.h"

namespace editing {

using geometry::PointF;
using store::ValueHandle;

namespace {

// Crosses smaller than this take the size 1.
constexpr float kCrossSizeMin = 0.0001f;

ValueHandle First(ValueHandle v) { return store::ValueListItems(v, 1, 1); }

bool Empty(ValueHandle v) { return store::ValueIsEmpty(v) || store::ValueCount(v) == 0; }

// Stores the value with the current drawing attributes; the references.
ValueHandle Store(ValueHandle value) {
  // The mode is set for each store, so no caller has to set it beforehand.
  store::HighlightModeSet(store::kHighlightStore);
  return store::ResultStageRun(value);
}

void StoreOwned(ValueHandle value, int16_t owner, int16_t record) {
  const ValueHandle stored = Store(value);
  if (!Empty(stored)) geometry::ElementListAttributeSet(owner, record, stored);
}

ValueHandle Circle(PointF c, float r) {
  const geometry::ArcRec arc{c.x, c.y, r, 0.0f, 0.0f};
  return geometry::ValueFromGeometry(3, &arc.cx);
}

ValueHandle Segment(PointF a, PointF b) {
  return geometry::LineValueFromCoords(a.x, a.y, b.x, b.y);
}

void RedrawAll() { display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f); }

}  // namespace

// Builds the path, measures it and steps along it, storing the circle first and then its filling
// at each position.
int16_t PathMarksPlace(int16_t type, ValueHandle points, float size, int16_t count) {
  const float r = size / 2.0f;
  const int n = store::ValueCount(points);
  const ValueHandle path = n == 2
                               ? geometry::LineValueFromPoints(store::ValueListItems(points, 1, 1),
                                                               store::ValueListItems(points, 2, 2))
                               : (n > 2 ? geometry::CurveValueMake(points) : store::ValueEmpty());
  // A refused call redraws too, so the views are refreshed whatever the answer.
  if (Empty(path) || count < 1) {
    RedrawAll();
    return 1;
  }
  const float length = geometry::ValueLength(path);
  // The last mark lies at the end of the path, so the spaces number one less than the marks:
  // length 12 with 4 marks gives 0, 4, 8 and 12. A single mark would divide by zero; it takes the
  // whole length as its step and stays at 0.
  const float step = count == 1 ? length : length / static_cast<float>(count - 1);
  // Positions run from the path's first point: the reference lies one unit
  // before it on the extension.
  const ValueHandle before = geometry::ElementPointAlong(path, -1.0f, First(points));
  float pos = 0.0f;
  for (int i = 1; i <= count; ++i) {
    PointF p{};
    // The positions are summed in floats, so the last could pass the length by a rounding error;
    // it is held at the end.
    if (!geometry::ValuePointGet(geometry::ElementPointAlong(path, std::fmin(pos, length), before),
                                 p))
      break;
    // The circle's record tells the type: 0 for type 1 and 1 for type 2. The filling parts use 2
    // and 3 and so do not clash with it.
    StoreOwned(Circle(p, r), kOwnerPathMark, static_cast<int16_t>(type - 1));
    if (type == 1) {
      // The upright diameter turned 45 degrees each way gives an X whose strokes end on the
      // circle.
      for (const float turn : {45.0f, -45.0f})
        StoreOwned(Segment(geometry::PointRotateAbout(p, turn, {p.x, p.y - r}),
                           geometry::PointRotateAbout(p, turn, {p.x, p.y + r})),
                   kOwnerPathMark, kPathMarkStrokes);
    } else if (type == 2) {
      StoreOwned(Circle(p, r / 2.0f), kOwnerPathMark, kPathMarkInner);
    }
    pos += step;
  }
  RedrawAll();
  return 0;
}

int16_t PointCrossMarksMake(ValueHandle points, float size) {
  const int n = store::ValueCount(points);
  if (n == 0) return 1;
  // The size is judged by its magnitude. A negative one only swaps the ends of the strokes and
  // draws the same cross.
  if (std::fabs(size) < kCrossSizeMin) size = 1.0f;
  const float h = size / 2.0f;
  for (int i = 1; i <= n; ++i) {
    const ValueHandle item = store::ValueListItems(points, i, i);
    // Items that are neither points nor screen picks are passed over without changing the answer,
    // which stays 0.
    if (item.kind != store::kValuePoint && item.kind != store::kValueScreenPick) continue;
    PointF p{};
    if (!geometry::ValuePointGet(item, p)) continue;
    StoreOwned(Segment({p.x - h, p.y}, {p.x + h, p.y}), kOwnerPointCross, 0);
    StoreOwned(Segment({p.x, p.y - h}, {p.x, p.y + h}), kOwnerPointCross, 0);
  }
  return 0;
}

ValueHandle LineEndArcsMake(const ValueHandle args[2], float width) {
  const ValueHandle element = First(args[0]), side = First(args[1]);
  if (Empty(element) || Empty(side)) return store::ValueEmpty();
  const ValueHandle pick = geometry::ValuePickPoint(element);
  // Where the pick lies beside the element, the foot brings it onto the element, and both arcs are
  // centred there.
  const ValueHandle foot = geometry::ElementFootPoint(element, pick, pick);
  PointF f{};
  if (!geometry::ValuePointGet(foot, f)) return store::ValueEmpty();
  ValueHandle made = store::ValueEmpty();
  // A width of 8 gives radii 4 and 2, the larger stored first.
  for (const float radius : {width / 2.0f, width / 4.0f}) {
    PointF q{};
    // q is the top of the arc, square to the element at the foot and on the side of the side
    // point. If it cannot be found, only this arc is left out.
    if (!geometry::ValuePointGet(
            geometry::PointAtAngle(geometry::kAngleSquare, 0.0f, element, foot, radius, side), q))
      continue;
    // Quarter turns of the top about the foot give the ends: foot (0, 0) and top (0, 4) give (4,
    // 0) and (-4, 0). The arc through end, top and end is then exactly half a circle.
    const PointF a = geometry::PointRotateAbout(f, -90.0f, q);
    const PointF b = geometry::PointRotateAbout(f, 90.0f, q);
    const ValueHandle arc = geometry::ArcValueThrough3Points(geometry::PointValueMake(a.x, a.y),
                                                             geometry::PointValueMake(q.x, q.y),
                                                             geometry::PointValueMake(b.x, b.y));
    const ValueHandle stored = Store(arc);
    if (!Empty(stored)) made = store::ValueListAppend(made, stored);
  }
  return made;
}

}  // namespace editing
