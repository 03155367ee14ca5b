// The grading operations that the editing and design pages hand whole
// commands to, held here until they are built (coordinate grading, the
// grading correction, the graded cut-and-open). Each tells the
// user that the command is not available yet and answers 1 (the command
// ends, nothing changed).
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace grading {

// Separating pieces on graded patterns (variants 1 to 5).
int16_t GradedPartSeparate(int16_t variant, int16_t item, const store::ValueHandle* values);

}  // namespace grading
