// Stand-in for the dragging of element groups and the group link file.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace editing {

// Drags the linked groups (mode 1 or 2): not available yet, answers 1.
int16_t DragGroupRun(int16_t mode);
// Applies (mode 1) or removes (2) the group links of the elements: not
// available yet, answers 1.
int16_t GroupLinksApply(int16_t mode, store::ValueHandle elements);
// The group link file: -2 deletes it, 3 adds an element and its end points.
// No file is kept yet: answers 1 (nothing done).
int16_t GroupFileAccess(int16_t mode, int16_t element, const float* ends);

}  // namespace editing
