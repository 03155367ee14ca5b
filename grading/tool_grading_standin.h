// The graded tools of the tools page (the graded pairs) and the same-point check of the curve re-fit, held here until
// graded copies are built. The commands tell the user that they are not
// available yet and answer 1; the check finds nothing, as no graded sizes
// exist yet.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace grading {

int16_t GradedPairOperation(int16_t kind);
// 1 when points of the chain coincide in some graded size, else 0.
int16_t GradedSamePointCheck(int16_t mode, store::ValueHandle chain);

}  // namespace grading
