// The point tests of seam allowances that the chain offset needs too: the
// side of a point against an element, and whether a point lies on an element.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace geometry {

// +1 or -1, the side of the point against the element (first item of a
// list): a line or notch mark by its two points, a curve by the nearest
// segment of its level-3 expansion (+1 left, -1 right), an arc +1 within
// its radius, -1 outside; 0 when the point is not a point or the kind is
// another.
int16_t SeamPointSide(store::ValueHandle element, store::ValueHandle point);

// Distance (times the unit factor) within which a point counts as lying on
// an element.
inline constexpr float kSeamOnTolerance = 0.01f;

// 1 when the point lies on the element (first item of a list): a line or a
// notch mark between its two points, an arc on its circle within its
// angular span, a curve on its level-3 expansion; else 0 (also when the
// point is not a point or the kind is another).
int16_t SeamPointOnElement(store::ValueHandle element, store::ValueHandle point);

}  // namespace geometry
