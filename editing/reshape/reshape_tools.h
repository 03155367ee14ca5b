// Reshaping of picked elements in place: a new length by sliding the
// picked end along a guide, two elements turned until their ends meet, gaps
// cut between pairs of cutters, and the shape of one element copied between
// the end points of others.
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace editing {

// Gives a line, arc or curve `length` by moving its picked end onto the
// circle about its far end that the new chord needs, along the horizontal
// (type 1) or vertical (type 2) line through the picked end or along the
// guide element (type 3); the element keeps its shape (scaled and turned
// about its far end). 0 done, 1 not done (nothing changes).
int16_t ElementLengthSlide(int16_t type, store::ValueHandle element, store::ValueHandle pick,
                           float length, store::ValueHandle guide);

// Turns two elements about their far ends, lengths kept, until their picked
// ends meet. 0 done; 1 a value is empty; 2 the ends cannot meet.
int16_t ElementPairMeetTurn(store::ValueHandle a, store::ValueHandle pickA, store::ValueHandle b,
                            store::ValueHandle pickB);

// Cuts every element of `elements` between the pairs of cutters (an even
// number, in pick order along the elements): the stretches between the
// second and third cut, the fourth and fifth, ... become gaps. The first
// piece keeps the element's number, the others are new. 0; 1 for an odd
// number of cutters (nothing done).
int16_t GapCutRun(store::ValueHandle elements, store::ValueHandle cutters,
                  store::ValueHandle cutPicks);

// Most inner points CurveEndsRemap keeps ratios for: a curve of more
// through-points is refused.
inline constexpr int kCurveEndsRemapInner = 16;

// Re-places the through-points of a curve whose ends were oldA and oldB so
// that it runs from newA to newB and leaves both ends in its old drawing
// directions. 0 when the points were re-placed; 1 (points unchanged) for
// another kind, coincident ends or tangents, or more than 18 points.
int16_t CurveEndsRemap(geometry::PointF oldA, geometry::PointF oldB, geometry::PointF newA,
                       geometry::PointF newB, int16_t kind, geometry::PointF* points,
                       int16_t count);

// A new curve value: the curve moved, turned and scaled so that p1 lands on
// p3 and p2 on p4 (its trim pair scaled alike); empty for another kind.
store::ValueHandle CurveFrameTransform(store::ValueHandle curve, store::ValueHandle p1,
                                       store::ValueHandle p2, store::ValueHandle p3,
                                       store::ValueHandle p4);

// The most notch groups and seam lines the shape copy rebuilds afterwards.
inline constexpr int kShapeCopyFollowMax = 200;

// Replaces every target (items 1 and 2) or the line between two points
// (items 3 and 4, stored first; *targets becomes it) by a copy of the
// reference fitted between the target's ends: turned and scaled (1, 3),
// a curve keeping its end directions (2), a curve stretched along x and y
// (4). 0 after the targets were done; 1 for an empty reference or target,
// other than two points for items 3 and 4, or an unusable reference kind.
int16_t ShapeCopyRun(int16_t item, store::ValueHandle reference, store::ValueHandle* targets);

}  // namespace editing
