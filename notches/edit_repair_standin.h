// The seam-line questions of the design edits, held here until they are
// built: the pick list of an edit with the seam lines whose base edge is
// picked too dropped, and the question whether the seam lines among the
// listed elements may go.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace notches {

// The pick list with the seam-allowance lines whose base edge is picked too
// dropped (emptied items). Drops nothing yet: the list as it came.
store::ValueHandle PickSeamLinesDrop(store::ValueHandle list);
// Asks whether the seam lines among the listed elements may be deleted;
// non-zero ends the command. Asks nothing yet (0).
int16_t PieceSeamLinesAskDelete(store::ValueHandle list);

}  // namespace notches
