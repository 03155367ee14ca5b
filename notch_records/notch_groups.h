// Which seam-allowance records and notch groups use a list of elements: the
// collection that the transform commands, grading and the size command run
// before they change elements, so that they can bring those records along.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace notches {

// Fills seamLines (one seam line of every seam-allowance record, kind 92,
// that one of the list's elements or their masters is an edge of, or up to
// three of its seam lines through the notch marks standing on such an
// element) and notchMarks (the first mark of every notch-definition block,
// kind 91, whose seam chain holds such an element) from index 0, each
// handle a reference to one element of the list's work file. At most the
// given capacities are written; the arrays are not cleared. 0 when either
// array received a handle, 1 when nothing uses the list.
int16_t ListNotchGroupsCollect(store::ValueHandle list, store::ValueHandle* seamLines,
                               int seamCapacity, store::ValueHandle* notchMarks, int notchCapacity);

}  // namespace notches
