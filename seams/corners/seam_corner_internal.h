// What the corner builder and the corner core share: the roles of the two
// seam lines at one joint and the small value constructions both use.
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace seams::corner {

// Within this distance a crossing found without a reference point still
// counts for the cut-off corner.
inline constexpr float kFarCrossing = 30.0f;

// The two seam lines of one joint in their roles.
struct Joint {
  store::ValueHandle p, e1, e2;   // pattern corner point, previous and this entry's edge
  store::ValueHandle s1, s2;      // previous and this entry's seam line (cut in place)
  int16_t side = 0;               // 0: the reference edge is E1, 1: E2
  store::ValueHandle x0;          // the reference edge's end at the corner
  store::ValueHandle d, f, g, h;  // S1's first and second end, S2's first and second end

  store::ValueHandle Ref() const { return side == 1 ? e2 : e1; }
  store::ValueHandle& K() { return side == 1 ? s2 : s1; }
  store::ValueHandle& M() { return side == 1 ? s1 : s2; }
  void CutS1(store::ValueHandle z);
  void CutS2(store::ValueHandle z);
  void CutK(store::ValueHandle z) { side == 1 ? CutS2(z) : CutS1(z); }
  void CutM(store::ValueHandle z) { side == 1 ? CutS1(z) : CutS2(z); }
};

// Fills the roles and the end points (copies, so that no later change of a
// shared point value moves them).
Joint JointMake(store::ValueHandle p, store::ValueHandle e1, store::ValueHandle e2,
                store::ValueHandle s1, store::ValueHandle s2, int16_t side);

bool IsPoint(store::ValueHandle v);
// The crossing of a and b nearest `near` (refused farther than 20 units).
store::ValueHandle Cross(store::ValueHandle a, store::ValueHandle b, store::ValueHandle near);
// The crossing without a reference point, accepted within `reach` of q.
store::ValueHandle CrossFree(store::ValueHandle a, store::ValueHandle b, store::ValueHandle q,
                             float reach);
// The point d along l from its end nearer q.
store::ValueHandle Along(store::ValueHandle l, float d, store::ValueHandle q);
store::ValueHandle Line(store::ValueHandle a, store::ValueHandle b);
// The line through p square to the line l, reaching `half` to both sides.
store::ValueHandle SquareLine(store::ValueHandle l, store::ValueHandle p, float half);
// The point `distance` from p square to the element, on q's side.
store::ValueHandle SquarePoint(store::ValueHandle element, store::ValueHandle p, float distance,
                               store::ValueHandle q);
// The line l offset by `distance` toward the side point (away for a
// negative distance).
store::ValueHandle OffsetToward(store::ValueHandle l, float distance, store::ValueHandle side);
geometry::PointF PointOf(store::ValueHandle v);
float Distance(store::ValueHandle a, store::ValueHandle b);
// The element moved, turned and scaled so that its points `from1`, `from2`
// land on `to1`, `to2` (a line, an arc or a curve; others empty).
store::ValueHandle FitEnds(store::ValueHandle v, store::ValueHandle from1, store::ValueHandle from2,
                           store::ValueHandle to1, store::ValueHandle to2);
// A free copy of v mirrored across the line.
store::ValueHandle Mirrored(store::ValueHandle v, store::ValueHandle line);

}  // namespace seams::corner
