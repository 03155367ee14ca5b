// See edit_repair_standin.h.
#include "notches/edit_repair_standin.h"

namespace notches {

int16_t EditSnapshotTake(int16_t, int16_t, store::ValueHandle) { return 0; }
int16_t EditFollowUpRun(int16_t, store::ValueHandle) { return 0; }
store::ValueHandle PickSeamLinesDrop(store::ValueHandle list) { return list; }
int16_t PieceSeamLinesAskDelete(store::ValueHandle) { return 0; }

}  // namespace notches
