// The dart cut into a seam (see dart_insert.h).
#include "editing/dart_insert.h"

#include "editing/construct_lines.h"
#include "geometry/value_constructors.h"
#include "geometry/value_cut.h"
#include "geometry/value_measure.h"
#include "geometry/value_queries.h"
#include "store/result_stage.h"
#include "store/value_lists.h"

namespace editing {

namespace {

using store::ValueHandle;

bool Empty(ValueHandle v) { return store::ValueIsEmpty(v); }

}  // namespace

int16_t JointDartInsert(ValueHandle seam, ValueHandle centre, float width, ValueHandle pick) {
  const ValueHandle a = geometry::ValueResolve(seam), b = geometry::ValueResolve(centre);
  if (Empty(a) || Empty(b) || !(width > 0.0f)) return 1;
  const ValueHandle p0 = geometry::ElementPointAlong(a, 0.0f, pick);
  const ValueHandle x = geometry::ElementIntersection(a, b, pick);
  if (Empty(p0) || Empty(x)) return 1;
  const ValueHandle parts = geometry::ValueSplitAt(a, x, p0);
  if (Empty(parts) || parts.kind != store::kValueList || store::ValueCount(parts) != 2) return 1;
  const ValueHandle part1 = store::ValueListItems(parts, 1, 1);
  const ValueHandle part2 = store::ValueListItems(parts, 2, 2);
  const float half = width / 2.0f;
  if (geometry::ValueLength(part1) < half || geometry::ValueLength(part2) < half) return 1;
  const ValueHandle q1 = geometry::ElementPointAlong(part1, half, x);
  const ValueHandle q2 = geometry::ElementPointAlong(part2, half, x);
  const ValueHandle t = geometry::ElementPointAlong(b, geometry::ValueLength(b), x);
  const ValueHandle e = geometry::ElementPointAlong(a, geometry::ValueLength(a), p0);
  const ValueHandle new1 = geometry::ValuePartBetween(part1, p0, p0, q1, q1);
  const ValueHandle leg1 = geometry::LineValueFromPoints(q1, t);
  const ValueHandle leg2 = geometry::LineValueFromPoints(t, q2);
  const ValueHandle new2 = geometry::ValuePartBetween(part2, q2, q2, e, e);
  if (Empty(new1) || Empty(leg1) || Empty(leg2) || Empty(new2)) return 1;
  store::ResultStageElementsDelete(store::ValueListCombine(seam, centre), 1, 0);
  ConstructStore(store::ValueListCombine(new1, leg1, leg2, new2));
  return 0;
}

}  // namespace editing
