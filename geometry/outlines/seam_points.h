// Two point tests of the seam and notch code: on which side of an element
// a point lies, and whether a point lies on an element.
#pragma once

#include <cstdint>

#include "geometry/values/value_access.h"
#include "store/values/value_heap.h"

namespace geometry {

// Within this distance a point counts as on a line, arc or notch mark.
inline constexpr float kSeamOnTolerance = 0.01f;

// The side of the point value against the element (the first item of a
// list): a line or notch mark by the line through its two points, a curve
// by the nearest segment of its level-3 expansion (+1 left, -1 right, 0 on
// it); an arc +1 when the point lies within its radius, else -1. 0 when the
// point is not a point or for any other kind.
int16_t SeamPointSide(store::ValueHandle element, store::ValueHandle point);

// 1 when the point value lies on the element (the first item of a list):
// a line or notch mark between its ends (the sum of the distances to both
// ends exceeds the length by at most the tolerance, so a point on the
// extension is off), an arc on its circle within its sweep, a curve where
// the curve measure places it; any other kind counts as on. 0 otherwise,
// also when the point is not a point.
int16_t SeamPointOnElement(store::ValueHandle element, store::ValueHandle point);
// The same on an element's decoded geometry and a plain point.
int16_t SeamPointOnDecoded(const ValueGeom& g, PointF p);

}  // namespace geometry
