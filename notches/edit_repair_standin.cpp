// See edit_repair_standin.h.
#include "notches/edit_repair_standin.h"

#include <utility>
#include <vector>

#include "notches/design_cut_refs_standin.h"

namespace notches {

// Both are entered in the follow-up log, so that the order of a command's
// calls can be checked.
int16_t EditSnapshotTake(int16_t mode, int16_t element, store::ValueHandle list) {
  std::vector<int> args{mode, element};
  for (int n : FollowListNumbers(list)) args.push_back(n);
  FollowCallRecord("EditSnapshotTake", std::move(args));
  return 0;
}
int16_t EditFollowUpRun(int16_t mode, store::ValueHandle list) {
  std::vector<int> args{mode};
  for (int n : FollowListNumbers(list)) args.push_back(n);
  FollowCallRecord("EditFollowUpRun", std::move(args));
  return 0;
}
store::ValueHandle PickSeamLinesDrop(store::ValueHandle list) { return list; }
int16_t PieceSeamLinesAskDelete(store::ValueHandle) { return 0; }

}  // namespace notches
