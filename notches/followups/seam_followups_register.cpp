// The follow-ups of seam edits; see the header.
#include "notches/followups/seam_followups_register.h"

#include "notches/followups/edit_followup.h"
#include "notches/followups/follow_reshape.h"
#include "notches/notch_regenerate.h"
#include "seams/seam_followups.h"
#include "notches/followup_modes.h"
#include "notches/snapshot_modes.h"

namespace notches {

// Hands the seam code a table of four callbacks, which pass its edits on to the notch module's own
// functions; the table is filled first and set in one call at the end.
void SeamFollowUpsRegister() {
  seams::SeamFollowUps f;
  f.notchGroupFollow = [](store::ValueHandle mark) { NotchGroupRegenerate(kRegenFollow, mark); };
  f.edgeFollow = [](int16_t edge) {
    EditSnapshot snapshot;
    // The snapshot of the edge comes first, because the follow-up run works from it.
    EditSnapshotTake(snapshot, kSnapshotElement, edge, store::ValueEmpty());
    EditFollowUpRun(snapshot, kFollowUpNotchesOnly, store::ValueEmpty());
  };
  f.edgesLeave = [](const ElementRefEntry* rows, int32_t count) {
    DeleteFollowSeamListA(rows, count);
  };
  f.seamLinesLeave = [](const ElementRefEntry* rows, int32_t count, store::ValueHandle list) {
    DeleteFollowSeamListB(rows, count, list);
  };
  seams::SeamFollowUpsSet(f);
}

}  // namespace notches
