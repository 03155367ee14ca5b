// The seam-allowance side of the editing commands, held here until the
// seam-allowance editing is built.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace seams {

// Brings the seam records of the listed elements in step with the grading
// size: not available yet (says so, 1).
int16_t SeamRecordsEditSync(int16_t size, store::ValueHandle list);

}  // namespace seams
