// Stand-in for the collection of the seam outlines that follow a change of
// grading size of their elements.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace seams {

// The seam-allowance records of the elements follow them into the size: not
// built yet, nothing follows (answers 0).
int16_t SeamOutlineCollect(int16_t size, store::ValueHandle elements);

}  // namespace seams
