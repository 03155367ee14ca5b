// See edit_repair_standin.h.
#include "notches/edit_repair_standin.h"

namespace notches {

// The caller's handle comes back unchanged, so an empty list stays empty.
store::ValueHandle PickSeamLinesDrop(store::ValueHandle list) { return list; }
int16_t PieceSeamLinesAskDelete(store::ValueHandle) { return 0; }

}  // namespace notches
