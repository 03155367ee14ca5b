// Parallel offsets of lines, arcs and curves, orientation of a list of
// values from a start point, and small constructions on values: a point to
// the side of a line, a point at an angle from an element, a line turned
// square, a quadratic curve through guide points, a point on an arc's end
// tangent, the end segments of a curve.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace geometry {

// Offset modes: 0 to the side of `sidePoint`, 1 or -1 left, 2 or -2 right;
// a negative mode lets a curve's offset run from distances[0] at its start
// to distances[1] at its end. Empty for kinds other than line, arc, curve
// and notch mark (which gives a line).
store::ValueHandle ValueOffset(int16_t mode, store::ValueHandle v, const float* distances,
                               store::ValueHandle sidePoint);
// The point 5 units to the side (+1 left, -1 right) of the line's start
// point; 0 gives the start point. Empty for anything but a line.
store::ValueHandle LineSidePoint(store::ValueHandle line, int16_t side);
// The offset of a whole chain by `distance` to the side of `sidePoint`, each
// item cut or extended to the corners where the offsets of neighbouring
// items meet; a closed chain closes at the corner of its first and last
// offsets. A chain holding a notch mark gives its offsets untrimmed.
store::ValueHandle ValueChainOffset(store::ValueHandle chain, store::ValueHandle sidePoint,
                                    float distance);
// Free copies of the items, each reversed where needed so that it starts
// where the previous one ended; items that are not lines, arcs or curves
// are dropped.
store::ValueHandle ValueListOrientFrom(store::ValueHandle list, store::ValueHandle start);
// The point at `distance` from the arc's stored point k (1 or 2) along the
// tangent there, away from the arc; pointK receives that stored point. 0.
int16_t ArcChordNormalPoint(int16_t k, store::ValueHandle arc, float distance,
                            store::ValueHandle& pointK, store::ValueHandle& result);
// The first and the last segment of the curve's expansion as line values. 0.
int16_t CurveEndSegmentLines(store::ValueHandle curve, store::ValueHandle& first,
                             store::ValueHandle& last);
// The curve through n points of the quadratic guide P0, P1, P2.
store::ValueHandle QuadCurveValueMake(int16_t n, store::ValueHandle p0, store::ValueHandle p1,
                                      store::ValueHandle p2);
// The line turned about its start point by +90 (+1) or -90 (-1) degrees.
store::ValueHandle LineValueTurn90(store::ValueHandle line, int16_t direction);
// The point at `distance` from P at an angle to the element's direction at
// P (type 1: square to it on Q's side; type 2: along it towards Q; others:
// the given angle).
store::ValueHandle PointAtAngle(int16_t type, float angle, store::ValueHandle element,
                                store::ValueHandle p, float distance, store::ValueHandle q);

}  // namespace geometry
