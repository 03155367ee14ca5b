// The graded offset of the editing page: one picked element is shifted
// parallel by a typed distance in every grading size at once, and the
// elements that meet the ends of each size's copy are stretched onto the
// shifted copy.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace editing {

// The most graded copies (the master included) one offset handles, and the
// most neighbours it follows at one copy.
inline constexpr int kGradedOffsetCopies = 100;
inline constexpr int kGradedOffsetNeighbours = 20;

// elements: the picked list; its first item is used. Asks for the side
// point and the distance. 0 when the shift was made; 1 when the user gave
// no side point, a distance of 0.01 or less, or the element has more
// graded copies than can be handled (told, nothing changed). The notch
// groups and seam allowances on the elements are left to the caller.
int16_t GradedOffsetRun(store::ValueHandle elements);

// The length along a line or curve from its end nearer `end` to `point`,
// a point on it; 0 for other kinds.
float ElementLengthToPoint(store::ValueHandle element, store::ValueHandle end,
                           store::ValueHandle point);

}  // namespace editing
