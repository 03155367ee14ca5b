// The follow-ups that leave the records' structure alone: elements reshaped
// in place (notch marks off their chain are shown and the group placed
// again; a reshaped seam or corner line holds the corners at its moved
// ends) and elements about to be deleted (their numbers leave notch chains
// and seam-allowance records, what loses its base is redrawn).
#pragma once

#include <cstdint>

#include "notches/followups/edit_followup.h"
#include "notch_records/ref_index.h"
#include "store/values/value_heap.h"

namespace notches {

// Rows one reshape follow-up sorts by type.
inline constexpr int kReshapeRowsMax = 200;

// The users of one snapshot row's element, with its new geometry (the
// matching list item) and the row itself. 0.
int16_t ReplaceFollowRun(int32_t count, const ElementRefEntry* rows, store::ValueHandle value,
                         const EditSnapshotRow& before);
// The users of the elements about to be deleted (the list). 0.
int16_t DeleteFollowRun(int32_t count, const ElementRefEntry* rows, store::ValueHandle list);

// Workers of the delete follow-up; the seam command and relink call the
// first two with the rows of the edges and seam lines they remove. 0.
int16_t DeleteFollowNotch(const ElementRefEntry* rows, int32_t count);
int16_t DeleteFollowSeamListA(const ElementRefEntry* rows, int32_t count);
// `list`: every element being deleted (a record all of whose seam lines go
// is left to the deletion).
int16_t DeleteFollowSeamListB(const ElementRefEntry* rows, int32_t count, store::ValueHandle list);
int16_t DeleteFollowSeamListC(const ElementRefEntry* rows, int32_t count);
int16_t DeleteFollowMarkItem(const ElementRefEntry* rows, int32_t count);

}  // namespace notches
