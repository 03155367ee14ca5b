// The body armholes the sleeve tool works on: asking for them on the
// pattern (picked elements with their notches, or the elements tagged by an
// earlier run), joining each side's elements into one curve set on the
// origin, and placing the two curves for the sleeve eye with the points,
// box and levels derived from them.
//
// While a stage runs, the armhole curves live as values of the value heap;
// the record keeps their points so that they can be rebuilt after an undo
// step or a loaded entry.
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace sleeve {

struct SleeveToolState;

using geometry::PointF;

// The far points that pick the upper and the lower end of a curve.
inline constexpr float kFarAbove = 999999.875f;

enum DesignateResult : int16_t {
  kDesignated = 0,
  kDesignateFailed = 1,
  kDesignateCallUp = 2,  // item 2: the right button at the first prompt
};

enum PlaceFlag : int16_t {
  kPlacePicked = 0,  // take the given curves and move them to the origin
  kPlaceStored = 1,  // work on the curves of an earlier placement
};

// The heap values of one run of the tool's armhole stage: each side's curve
// as joined and set on the origin. Made by the tool's run and handed to
// each stage that joins, trims or moves the armholes.
struct ArmholeValues {
  store::ValueHandle curve[2];
  // The picked armhole elements of each side, as on the pattern.
  store::ValueHandle picks[2];
};

// Asks the armholes: item 1 up to five elements a side (with two notches a
// side in notch mode 1, or the tagged elements on the right button),
// item 2 one curve a side. The outputs are set to the empty value first.
int16_t ArmholeDesignate(SleeveToolState& state, int16_t item, store::ValueHandle& front,
                         store::ValueHandle& back, store::ValueHandle& frontNotches,
                         store::ValueHandle& backNotches);

// Places the two armhole curves for the sleeve eye. 0, or 1 (after a box)
// when either is not a curve.
int16_t ArmholePlace(SleeveToolState& state, int16_t flag, store::ValueHandle front,
                     store::ValueHandle back, store::ValueHandle origin);

// The point where the horizontal at height y crosses the first of n curves
// (20-point slots, counts[k] through-points each) whose height range holds
// y; with n = 1 the one curve without that test. false when none crosses.
bool ArmholePointAtHeight(float y, int n, const float (*curves)[20][2], const int16_t* counts,
                          PointF& point);

// The armhole stage's set-up from the picks: each side's elements stored,
// joined (one element as it is, several as a curve through 15 points at
// equal steps) and moved so that the side's lower end lies on the origin;
// the box, depths, lengths and orientation derived. 1 when a pick list or
// the origin is empty or an element is no line, arc or curve.
// The joined curves and the picks go into `armhole`.
int16_t ArmholeJoin(SleeveToolState& state, ArmholeValues& armhole, store::ValueHandle front,
                    store::ValueHandle back, store::ValueHandle origin);

// Curve helpers shared by the armhole stage.
// The point of the value's two ends nearer `far` (upper end: far above).
bool ValueEndNearest(store::ValueHandle v, PointF far, PointF& p);
// x0, y0, x1, y1 of the value (a line, arc or curve as the kernel draws it).
bool ValueBox(store::ValueHandle v, float box[4]);
// The part of the value between the point values a and b that is not
// longer than the value (an arc's part runs counter-clockwise from its
// first cut); empty when there is none.
store::ValueHandle ValuePartAlong(store::ValueHandle v, store::ValueHandle a, store::ValueHandle b);
// A curve value through the record's points.
store::ValueHandle CurveOfPoints(const float (*points)[2], int n);

}  // namespace sleeve
