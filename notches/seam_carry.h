// Seam-allowance records and notch definitions of copied and detached
// elements. Records name pattern elements by number: when elements are
// copied, the records that speak of them are copied beside them with the
// numbers exchanged for the copies' (the copy forms of the move, turn and
// transform commands); when graded copies are made elements of their own,
// the records of their masters are copied into the current size with each
// copy in its master's place (the edit-sync command of the editing page).
// Neither regenerates seam lines: the new records are stored as they are
// and later commands regenerate them. The old records stay as they were.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace notches {

// After elements were copied: old[i] of work file `file` (1 or 2) became
// copies[i] of work file 1 (pairs with a 0 on either side are ignored).
// Each of the `recordCount` records (seam-allowance records and notch
// definitions of `file`, repeats taken once) that concerns the old elements
// gets a new record over the copies; the copies of graded copies join their
// new masters' grading groups, and corner shapes are linked between the new
// records. The callers have stored the copies with master 0 and the owner
// code of their originals. Always 0.
int16_t SeamRecordsCarryOver(int16_t file, int16_t count, int16_t recordCount,
                             const int16_t* records, const int16_t* old, const int16_t* copies);

// The listed elements of grading size `size` that are graded copies each
// take their master's place in new copies (in `size`) of the seam records
// and notch definitions of their masters, and then become masters of their
// own. Records already of `size` are left alone. 1 when the list is empty,
// else 0.
int16_t SeamRecordsEditSync(int16_t size, store::ValueHandle elements);

}  // namespace notches
