// The elements that meet an element at one of its ends, found on the screen:
// a small box pick around that end in the element's view. The shell
// registers JointNeighboursFind as the geometry kernel's joint-neighbour
// finder (geometry/values/value_joints.h) at start-up.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace display {

// As geometry::JointNeighboursSort describes: the neighbours sorted by turn.
store::ValueHandle JointNeighboursFind(store::ValueHandle element, store::ValueHandle joint,
                                       int16_t n);

}  // namespace display
