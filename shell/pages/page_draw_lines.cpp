// Lines of the drawing page: by points, horizontal and vertical, the
// orthogonal polyline, lines at an angle to an element, rays, tangents,
// division lines, rectangles by size and by corners, centre and middle lines.
// Calls up: editing:: line constructions (editing/), macros::
// MacroRecordPick (macros/).
#include <cmath>

#include "editing/construct_lines.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_offsets.h"
#include "macros/record/macro_record.h"
#include "shell/commands/command_table.h"
#include "shell/highlight.h"
#include "shell/input/input_step.h"
#include "shell/pages/page_draw_internal.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_queries.h"

namespace shell::page_draw {

namespace {

// Sizes below these are no rectangle (drawing units).
constexpr float kRectSizeMin = 0.001f;
constexpr float kRectCornerGapMin = 0.0001f;

// Point i of a list, when it decodes to a point.
bool ListPoint(store::ValueHandle list, int i, geometry::PointF& p) {
  return geometry::ValuePointGet(store::ValueListItems(list, i, i), p);
}

// The four lines of the rectangle with a corner at (x, y), width and height
// signed: negative sizes extend left or down.
store::ValueHandle Rectangle(float x, float y, float w, float h) {
  const store::ValueHandle corners =
      store::ValueListCombine(geometry::PointValueMake(x, y), geometry::PointValueMake(x + w, y),
                              geometry::PointValueMake(x + w, y + h),
                              geometry::PointValueMake(x, y + h), geometry::PointValueMake(x, y));
  return geometry::LineValuesFromList(corners);
}

// Items 3 and 4: the second point takes the y (horizontal) or the x
// (vertical) of the first.
int16_t AxisLine(DrawPass& p, bool horizontal) {
  geometry::PointF a{}, b{};
  if (!ListPoint(p.v[0], 1, a) || !ListPoint(p.v[0], 2, b)) return kPassEnd;
  if (horizontal)
    b.y = a.y;
  else
    b.x = a.x;
  p.result = geometry::LineValueMake(1, store::ValueListItems(p.v[0], 1, 1),
                                     geometry::PointValueMake(b.x, b.y));
  return kPassCommit;
}

// Item 5: segments that turn by a right angle at every point, committed one
// by one; the command records the whole list in the macro itself.
int16_t OrthogonalPolyline(DrawPass& p) {
  geometry::PointF start{}, end{};
  if (!ListPoint(p.v[0], 1, start) || !ListPoint(p.v[0], 2, end)) return kPassEnd;
  bool vertical = std::fabs(end.y - start.y) >= std::fabs(end.x - start.x);
  store::ValueHandle made = store::ValueEmpty();
  for (;;) {
    if (vertical)
      end.x = start.x;
    else
      end.y = start.y;
    const store::ValueHandle segment = geometry::LineValueMake(
        1, geometry::PointValueMake(start.x, start.y), geometry::PointValueMake(end.x, end.y));
    made = store::ValueListCombine(made, Commit(segment, false));
    start = end;
    const store::ValueHandle next =
        InputStepPoint(0, -1, MessageTextGet(messages::kCategoryExchange, "qex1001"));
    if (store::ValueCount(next) == 0) break;
    if (!ListPoint(next, 1, end)) return kPassEnd;
    vertical = !vertical;
  }
  LastStoredListSet(made);
  if (MacroRecording()) macros::MacroRecordPick(&made, -2);
  return kPassEnd;
}

}  // namespace

int16_t DrawLines(DrawPass& p) {
  const store::ValueHandle v1 = p.v[0], v2 = p.v[1], v3 = p.v[2];
  const int16_t item = p.triple.item;
  switch (item) {
    case 1:
    case 2:
      if (!Has(v1)) return kPassEnd;
      p.result = geometry::LineValueMake(0, v1);
      return kPassCommit;
    case 3:
    case 4: return AxisLine(p, item == 3);
    case 5: return OrthogonalPolyline(p);
    case 6:
    case 7:
    case 8: {
      if (!Has(v1) || !Has(v3)) return kPassEnd;
      const store::ValueHandle end = geometry::PointAtAngle(
          static_cast<int16_t>(item - 5), NumberOf(p.v[4]), v1, v3, NumberOf(v2), SideOrPick(p));
      p.result = geometry::LineValueFromPoints(end, geometry::ValueResolve(v3));
      return kPassCommit;
    }
    case 9:
      // From the point, the given length, to the element near its pick.
      if (!Has(v1) || !Has(v2) || NumberOf(v3) == 0.0f) return kPassEnd;
      p.result = editing::RayToElementLine(v1, v2, NumberOf(v3), geometry::ValuePickPoint(v2));
      return Has(p.result) ? kPassCommit : kPassEnd;
    case 10:
      p.result = geometry::TangentLineValueMake(v1, geometry::ValuePickPoint(v1), v2,
                                                geometry::ValuePickPoint(v2));
      return Has(p.result) ? kPassCommit : kPassEnd;
    case 11:
      p.result = editing::LineBetweenLengthsMake(v1, geometry::ValuePickPoint(v1), v2,
                                                 geometry::ValuePickPoint(v2),
                                                 static_cast<int16_t>(NumberOf(v3)));
      return Has(p.result) ? kPassCommit : kPassEnd;
    case 12: {
      const float w = NumberOf(v1), h = NumberOf(v2);
      geometry::PointF corner{};
      if (std::fabs(w) < kRectSizeMin || std::fabs(h) < kRectSizeMin || !Has(v3)) return kPassEnd;
      if (!geometry::ValuePointGet(v3, corner)) return kPassEnd;
      p.result = Rectangle(corner.x, corner.y, w, h);
      return kPassCommit;
    }
    case 13:
    case 14:
      if (!Has(v1) || !Has(v2)) return kPassEnd;
      p.result = item == 13 ? editing::LinePairBisectorMake(v1, v2)
                            : editing::ElementPairMiddleLineMake(v1, v2);
      return Has(p.result) ? kPassCommit : kPassEnd;
    case 15: {
      geometry::PointF a{}, b{};
      if (store::ValueCount(v1) != 2 || !ListPoint(v1, 1, a) || !ListPoint(v1, 2, b))
        return kPassEnd;
      const float w = std::fabs(b.x - a.x), h = std::fabs(b.y - a.y);
      if (w < kRectCornerGapMin || h < kRectCornerGapMin) return kPassEnd;
      p.result = Rectangle(std::fmin(a.x, b.x), std::fmin(a.y, b.y), w, h);
      return kPassCommit;
    }
    default: return kPassCommit;
  }
}

}  // namespace shell::page_draw
