// Graded copies turned to run the same way as the copy in the reference
// size, before an operation works on an element size by size.
#pragma once

#include <cstdint>
#include <vector>

#include "grading/run/graded_linked_copies.h"

namespace grading {

// Turns the copies of `element` (a line, arc or curve) or of edge `index`
// (1-based) of a seam-allowance record, or the seam-chain elements of a
// notch definition (index 0: every block, else that block), so that each
// runs the same way as the copy in the master's size. The number of copies
// reversed; 0 for any other kind.
int16_t GradedVariantsCollect(int16_t element, int16_t index);

// The copies of the rows GradedLinkedCopiesFind gave for a notch
// definition's chain elements (kLinkedChains, `reference` its reference
// size) turned as GradedVariantsCollect turns them. The number reversed: 0
// leaves the rows what a find would give again.
int16_t GradedLinkedRowsUnify(const std::vector<LinkedCopiesRow>& rows, int16_t reference);

}  // namespace grading
