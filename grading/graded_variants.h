// Graded copies turned to run the same way as the copy in the reference
// size, before an operation works on an element size by size.
#pragma once

#include <cstdint>

namespace grading {

// Turns the copies of `element` (a line, arc or curve) or of edge `index`
// (1-based) of a seam-allowance record, or the seam-chain elements of a
// notch definition (index 0: every block, else that block), so that each
// runs the same way as the copy in the master's size. The number of copies
// reversed; 0 for any other kind.
int16_t GradedVariantsCollect(int16_t element, int16_t index);

}  // namespace grading
