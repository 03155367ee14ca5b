// Cutting values: the piece of a line, arc, curve or notch mark between two
// cuts, the split of a value at a point, the trim of a value at its crossing
// with another element; and moving, turning and mirroring every item of a
// list in place, each shared point value once.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace geometry {

// The piece of v from cut 1 to cut 2 (cuts that are not points are
// intersected with v near their pick points); empty on failure.
store::ValueHandle ValuePartBetween(store::ValueHandle v, store::ValueHandle cut1,
                                    store::ValueHandle pick1, store::ValueHandle cut2,
                                    store::ValueHandle pick2);
// ValuePartBetween of a line (its record as decoded) between two cut
// points, on plain points: the record of the line it makes; false where it
// answers the empty value.
bool LinePartBetween(const LineRec& l, PointF c1, PointF c2, LineRec& out);
// The list of the two parts (or one) of v split at p, the part on the side
// of the reference first; an arc split at one of its ends is v itself.
store::ValueHandle ValueSplitAt(store::ValueHandle v, store::ValueHandle p,
                                store::ValueHandle reference);
// The part of v beyond its crossing with w, away from the pick point; a
// referenced element is rewritten with it.
store::ValueHandle ValueTrimAtIntersection(store::ValueHandle v, store::ValueHandle w,
                                           store::ValueHandle pick);
// The points already moved in one transform pass, by the record number of
// their point value. A bit per record number, so a pass of any size moves
// each shared point exactly once.
struct PointTransformPass {
  std::vector<bool> done = std::vector<bool>(65536, false);
};
// Mode 1 turns the point value about a by angleDeg and moves it by b - a;
// mode 2 mirrors it across the line value. 1 when the point was already
// done in the pass, else 0.
int16_t ValuePointTransformOnce(PointTransformPass& pass, int16_t mode, store::ValueHandle point,
                                store::ValueHandle a = {}, float angleDeg = 0.0f,
                                store::ValueHandle bOrLine = {});
// Turns every item about a by the angle and moves it by b - a, in place;
// referenced elements are rewritten. The list itself. Each call is a pass
// of its own unless it is handed one.
store::ValueHandle ValueListMoveRotate(int16_t unused, store::ValueHandle list,
                                       store::ValueHandle a, float angleDeg, store::ValueHandle b);
store::ValueHandle ValueListMoveRotate(PointTransformPass& pass, int16_t unused,
                                       store::ValueHandle list, store::ValueHandle a,
                                       float angleDeg, store::ValueHandle b);
// Mirrors the points, lines, arcs and curves of the list across the line,
// in place. The list itself.
store::ValueHandle ValueListMirror(store::ValueHandle list, store::ValueHandle line);

}  // namespace geometry
