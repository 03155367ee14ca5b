// The elements that meet an element at one of its ends, ordered by how far
// each turns away from the direction the element arrives at that end.
//
// They are found by a pick on the screen, which only the display can make
// (display/input/joint_neighbours.h); the shell registers that finder at start-up.
// Without a finder an element has no neighbours (the empty value).
#pragma once

#include <cstdint>
#include <functional>

#include "store/values/value_heap.h"

namespace geometry {

inline constexpr float kJointTolerance = 0.05f;  // ends closer than this meet

// The lines, arcs and curves of work file 1 whose nearer end lies within
// kJointTolerance of the element's end nearer `joint`, sorted by turn
// (-pi..pi) from the element's arrival direction: for n > 0 the first
// min(n, count) from the smallest turn up, for n < 0 the last ones from the
// largest turn down. Each item is a reference carrying that end as its pick
// point. Empty when either value is empty or the element is not a line, arc
// or curve.
store::ValueHandle JointNeighboursSort(store::ValueHandle element, store::ValueHandle joint,
                                       int16_t n);

using JointNeighboursFinder = std::function<store::ValueHandle(
    store::ValueHandle element, store::ValueHandle joint, int16_t n)>;
void JointNeighboursFinderSet(JointNeighboursFinder finder);

}  // namespace geometry
