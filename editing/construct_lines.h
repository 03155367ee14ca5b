// Construction lines built from picked elements, points and numbers: the
// centre line of two lines and the middle line of two elements, lines
// joining division points, the line of a given length from a point to an
// element, a divided rectangle, a zigzag, parallel and stitch lines; the
// length along a chain between two cuts, turning elements so that a
// reference runs level or upright, and element names. Elements are measured
// from their picked end, the end nearer the point where each was picked.
// What is stored goes through the result stage in store mode, with the
// current drawing attributes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "store/values/value_heap.h"

namespace editing {

// Owner codes that mark what these commands made.
inline constexpr int16_t kOwnerParallelLine = 108;
inline constexpr int16_t kOwnerZigzag = 122;
// The line style of parallel and stitch lines.
inline constexpr int16_t kParallelLineStyle = 2;

// Stores the value (a list stores each item) with the current drawing
// attributes; the list of references, empty when nothing was stored.
store::ValueHandle ConstructStore(store::ValueHandle value);

// ---- middle lines, spans, turns, names ----

// The centre line of two lines: halfway between parallel ones (or ones
// crossing more than 1000 away), else on the bisector at their crossing,
// as far out as the two lines reach on average. Empty when either is not a
// line.
store::ValueHandle LinePairBisectorMake(store::ValueHandle a, store::ValueHandle b);
// Two lines: their centre line. Otherwise the curve through the middles of
// matching points of both elements, measured from the ends nearer their
// crossing (or A's picked end): as many points as the larger curve has, 7
// when neither is a curve. Empty when either element is empty.
store::ValueHandle ElementPairMiddleLineMake(store::ValueHandle a, store::ValueHandle b);

// The most cuts ElementCutLengths measures.
inline constexpr int kCutLengthsMax = 5;
// Lengths along the element from its end nearer `start` to each cut (a
// point projected onto it, or a line, arc or curve crossing it near the
// cut's pick point). lengths gets one entry per cut; a cut that cannot be
// found ends the measuring, the remaining entries staying 0. More than five
// cuts: nothing is measured. The number of cuts.
int16_t ElementCutLengths(store::ValueHandle element, store::ValueHandle cuts,
                          store::ValueHandle start, std::vector<float>& lengths);
// The length along the chain from cut 1 on its first element to cut 2 on
// its last, the chain oriented from `start`; negative when cut 2 lies
// before cut 1 on a one-element chain; 0 when a cut cannot be found.
float ChainSpanLengthMeasure(store::ValueHandle chain, store::ValueHandle cut1,
                             store::ValueHandle cut2, store::ValueHandle start);
// Turns the listed elements about the pivot so that the reference element
// (start to end) runs level (mode 1) or upright (other modes), by the
// smallest turn. 0 done, 1 when the reference's ends coincide.
int16_t ElementTurnToAngle(int16_t mode, store::ValueHandle list, store::ValueHandle reference,
                           store::ValueHandle pivot);
// The turn ElementTurnToAngle gives a reference at thetaDeg (0 to 360).
float TurnToAxisAngle(int16_t mode, float thetaDeg);
// Writes the six-byte name of the element: the text up to its first blank
// or zero byte, at most 6 bytes, padded with zero bytes. The store's status.
int16_t ElementTagSet(store::ValueHandle element, const char* text);

// ---- construction lines ----

// The n - 1 lines joining the points that divide both elements into n equal
// lengths from their picked ends; empty when either is empty or n <= 1.
store::ValueHandle LineBetweenLengthsMake(store::ValueHandle a, store::ValueHandle pickA,
                                          store::ValueHandle b, store::ValueHandle pickB,
                                          int16_t n);
// The most parts DivisionLinesJoin divides an element into.
inline constexpr int kDivisionPartsMax = 100;
// Slanting lines between two elements divided into the same number of parts
// of about `spacing` (the average length over the spacing, half up): from
// A's picked end to B's first division point, then from each division point
// of A to the next one of B. 0 made, 1 refused (not two elements, a
// spacing not above 0, an element longer than 100 spacings).
int16_t DivisionLinesJoin(store::ValueHandle pair, float spacing);
// The rectangle spanned from the point: a first column steps[1] wide, a
// second steps[0] wide, two rows steps[2] high each, with the dividers
// between them (steps are number values; an empty one counts 0). 0; 1 when
// the point is missing.
int16_t OffsetRectangleMake(const store::ValueHandle steps[3], store::ValueHandle point);
// Teeth of a zigzag.
inline constexpr int kZigzagTeethMin = 3;
inline constexpr int kZigzagTeethMax = 14;
// A zigzag curve `width` wide along the line or curve through the points,
// stored with owner code 122. 0 made, 1 refused (no points, a width of 0.1
// or less, no path).
int16_t ZigzagLineMake(store::ValueHandle points, float width);
// The line from the point to where the element meets the circle of that
// radius about it (the crossing nearest the reference); empty when the first
// value is not a point or there is no crossing.
store::ValueHandle RayToElementLine(store::ValueHandle point, store::ValueHandle element,
                                    float length, store::ValueHandle reference);

// ---- parallel and stitch lines ----

// One copy of the element for each distance that is not 0, towards the side
// point (a negative distance: the other side), in line style 2 with owner
// code 108; the drawing line style stays the user's. 1 when the element or
// the side point is empty, else 0.
int16_t ParallelLinesMake(const float distances[2], store::ValueHandle element,
                          store::ValueHandle sidePoint);
// The same for the n distances (1 or 2) of a whole chain, each offset
// stored as one list, its pieces meeting at the corners. 1 when the chain
// or the side point is empty, else 0.
int16_t ChainOffsetsMake(int16_t n, store::ValueHandle chain, store::ValueHandle sidePoint,
                         const float* distances);
// The stitch-line command: asks the distance (variant 2: two), then chains
// and side points, each chain its own undo step, until a pick or a point is
// left empty (the distances are asked again) or a distance is (the end).
// 1 when it ends.
int16_t StitchOutRun(int16_t variant);

}  // namespace editing
