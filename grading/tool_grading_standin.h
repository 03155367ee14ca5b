// The graded tools of the tools page (the graded pairs and the graded
// measurement), held here until they are built. The commands tell the user
// that they are not available yet and answer 1.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace grading {

int16_t GradedPairOperation(int16_t kind);
int16_t GradedMeasure();

}  // namespace grading
