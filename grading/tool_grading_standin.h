// The graded tools of the tools page (the graded pairs), held here until
// they are built. The command tells the user that it is not available yet
// and answers 1.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace grading {

int16_t GradedPairOperation(int16_t kind);

}  // namespace grading
