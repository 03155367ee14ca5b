// Graded copies turned to run the same way as the copy in the reference
// size, before an operation works on an element size by size.
#pragma once

#include <cstdint>

namespace grading {

// Turns the copies of `element` (a line, arc or curve) or of edge `index`
// (1-based) of a seam-allowance record so that each runs the same way as
// the copy in the master's size. The number of copies reversed; 0 for any
// other kind (a notch definition's copies are not turned yet).
int16_t GradedVariantsCollect(int16_t element, int16_t index);

}  // namespace grading
