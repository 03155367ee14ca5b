// See edit_repair_standin.h.
#include "notches/edit_repair_standin.h"

#include "store/value_lists.h"

namespace notches {

namespace {
std::vector<EditRepairCall> gCalls;

void Note(const char* name, int16_t mode, store::ValueHandle list) {
  gCalls.push_back(EditRepairCall{name, mode, store::ValueCount(list)});
}
}  // namespace

int16_t EditSnapshotTake(int16_t mode, int16_t, store::ValueHandle list) {
  Note("EditSnapshotTake", mode, list);
  return 0;
}
int16_t EditFollowUpRun(int16_t mode, store::ValueHandle list) {
  Note("EditFollowUpRun", mode, list);
  return 0;
}
store::ValueHandle PickSeamLinesDrop(store::ValueHandle list) { return list; }
int16_t PieceSeamLinesAskDelete(store::ValueHandle) { return 0; }

std::vector<EditRepairCall>& EditRepairCalls() { return gCalls; }

}  // namespace notches
