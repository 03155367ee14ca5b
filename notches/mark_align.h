// Three small operations on existing notch marks: turning a mark in every
// graded size to follow an element, carrying its stroke out to the
// seam-allowance line of the piece, and switching notch groups between
// following and ignoring later edits.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace notches {

// Turns the mark picked first in `marks` (a notch mark), in every size,
// about its seam point so that its stroke follows the copy in that size of
// the element picked first in `elements` (the end nearer the stroke's first
// end when it points away by more than 90 degrees); within 0.1 degrees a
// copy is left as it is. The rotation angle grows by the turn. When the
// group's seam-allowance option is 2 each copy is then extended against its
// own size's element. 0; 1 when the first pick is no notch mark.
int16_t NotchMarkAlignRun(store::ValueHandle marks, store::ValueHandle elements);

// Carries the mark's stroke end B out to the nearest seam-allowance line
// (owner code 21) of a record that uses the seam element (or, for corner
// notches, the block's reference element) as an edge: a crossing with the
// stroke's line within 15 units (times the unit factor) of the seam point,
// on the far side of the seam from end A and on the line itself. A crossing
// on end A moves A 0.1 outwards. 0 when extended, 1 when no record uses the
// element or no crossing qualifies (the mark is unchanged).
int16_t NotchMarkExtendToSeamLine(int16_t mark, int16_t seamElement);

// For the notch groups of the picked marks (each group once), flips the
// follow mode of every block: 1 or less becomes 2, 2 becomes 1; the group
// is drawn (without zooming). 0.
int16_t NotchFollowModeToggle(store::ValueHandle picked);

}  // namespace notches
