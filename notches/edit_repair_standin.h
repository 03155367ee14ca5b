// The notch and seam-allowance repair around the editing commands, held
// here until the notch editing is built: a command records the elements it
// is about to change and, afterwards, the notch groups and seam records that
// used them are brought in step.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace notches {

// Records the element (mode 1) or the listed elements (mode 2) before a
// change. Does nothing yet but enter the call in the follow-up log (0).
int16_t EditSnapshotTake(int16_t mode, int16_t element, store::ValueHandle list);
// Repairs the records that used the recorded elements (mode 4: deleted;
// 3: changed; 1: replaced by the listed elements; 5: the first listed
// element cut into the others; 6: the first copied as the second). Does
// nothing yet but enter the call in the follow-up log (0).
int16_t EditFollowUpRun(int16_t mode, store::ValueHandle list);
// The pick list with the seam-allowance lines whose base edge is picked too
// dropped (emptied items). Drops nothing yet: the list as it came.
store::ValueHandle PickSeamLinesDrop(store::ValueHandle list);
// Asks whether the seam lines among the listed elements may be deleted;
// non-zero ends the command. Asks nothing yet (0).
int16_t PieceSeamLinesAskDelete(store::ValueHandle list);

}  // namespace notches
