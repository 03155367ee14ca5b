/*
 * Builds a shaft and its arrow barbs from plain line elements and stores them one by one. The far
 * end of the shaft is settled first, either as the second point itself or as its foot on the moved
 * and turned reference, because the length, the barb size and the barb positions follow from it.
 * The checks that can refuse the job come before the first line is stored, so a refusal leaves
 * nothing behind. Each stored part is then given its owner code if asked for and gathered in one
 * list.
 */
#include "editing/marks/grain_lines.h"

#include <algorithm>

#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "store/elements/result_stage.h"
#include "store/values/value_lists.h"

namespace editing {

using geometry::PointF;
using store::ValueHandle;

namespace {

// The barbs turn this far from the shaft.
constexpr float kBarbAngle = 15.0f;
// The reference's start is its end nearer this point.
constexpr float kReferenceCorner = -1000.0f;

ValueHandle First(ValueHandle v) { return store::ValueListItems(v, 1, 1); }

bool PointOf(ValueHandle v, PointF& p) { return geometry::ValuePointGet(First(v), p); }

float AngleOfType(int16_t type) {
  switch (type) {
    case 1: return 90.0f;
    case 3: return 45.0f;
    case 4: return -45.0f;
    default: return 0.0f;
  }
}

// The far end of a shaft at a fixed angle to the reference: the foot of the
// second point on the reference moved to the first point and turned.
bool FarEndOnReference(int16_t type, PointF first, ValueHandle second, ValueHandle reference,
                       PointF& far) {
  const ValueHandle copy = geometry::ValueResolve(First(reference));
  if (store::ValueIsEmpty(copy)) return false;
  PointF s{};
  const ValueHandle corner = geometry::PointValueMake(kReferenceCorner, kReferenceCorner);
  if (!geometry::ValuePointGet(geometry::ElementPointAlong(copy, 0.0f, corner), s)) return false;
  // Take a reference from (0, 0) to (10, 0), type 1 and a first point (2, 3): the copy becomes a
  // vertical through (2, 3), and a second point at (5, 9) gives the far end (2, 9).
  geometry::ValueListMoveRotate(0, copy, geometry::PointValueMake(s.x, s.y), AngleOfType(type),
                                geometry::PointValueMake(first.x, first.y));
  return geometry::ValuePointGet(geometry::ElementFootPoint(copy, First(second), First(second)),
                                 far);
}

// Stores the line with the current drawing attributes; its reference list.
ValueHandle StoreLine(PointF a, PointF b) {
  store::HighlightModeSet(store::kHighlightStore);
  return store::ResultStageRun(geometry::LineValueFromCoords(a.x, a.y, b.x, b.y));
}

}  // namespace

int16_t GrainLineMake(int16_t angleType, int16_t barbStyle, int16_t markParts, ValueHandle first,
                      ValueHandle second, ValueHandle reference, ValueHandle* collected) {
  PointF a{}, b{};
  if (!PointOf(first, a) || !PointOf(second, b)) return 1;
  if (geometry::PointDistance(a, b) < kGrainPointsMin) return 1;
  PointF far = b;
  // Types 5 and 6 skip this step, so the far end stays at the second point and the reference is
  // not read.
  if (angleType >= 1 && angleType <= 4 && !FarEndOnReference(angleType, a, second, reference, far))
    return 1;
  const float length = geometry::PointDistance(a, far);
  // A shaft of 10 gets barbs of 2; one of 30 would get 6 and is held to 3.
  const float barb = std::min(length / 5.0f, kGrainBarbMax);
  geometry::LineRec shaft{};
  geometry::LineRecMake(a, far, shaft);

  ValueHandle made = store::ValueEmpty();
  auto keep = [&](ValueHandle stored, int16_t part) {
    if (store::ValueIsEmpty(stored) || store::ValueCount(stored) == 0) return;
    if (markParts == 1) geometry::ElementListAttributeSet(kOwnerGrainLine, part, stored);
    made = store::ValueListAppend(made, stored);
  };
  const bool bothEnds = barbStyle == 3 || barbStyle == 4;
  const bool twoBarbs = barbStyle == 2 || barbStyle == 4;
  const PointF ends[2] = {a, far};
  // Index 1 is the far end, so starting there leaves the first point bare unless both ends are
  // asked for.
  for (int e = bothEnds ? 0 : 1; e < 2; ++e) {
    const PointF end = ends[e];
    const PointF along = geometry::LineRecPointAt(shaft, end, barb);
    keep(StoreLine(end, geometry::PointRotateAbout(end, -kBarbAngle, along)), kGrainPartBarb);
    if (twoBarbs)
      keep(StoreLine(end, geometry::PointRotateAbout(end, kBarbAngle, along)), kGrainPartBarb);
  }
  keep(StoreLine(a, far), kGrainPartShaft);
  if (collected != nullptr) *collected = made;
  return 0;
}

}  // namespace editing
