// The follow-up of notch definitions and seam-allowance records after a
// graded split or a graded curve: the graded commands change the copies of
// an element size by size, the reference size last, and call this once per
// size with the command's picks' followUpSize set to the size just changed. The
// records name the reference size's elements, so the users are found under
// the changed element's grading group. Work on a size's own seam lines and
// edges is done in every pass; work on a record as a whole (notch
// follow-ups, rebuilding and storing the record) only in the pass of the
// reference size (the picks' referenceSize), so that it runs once.
#pragma once

#include <cstdint>

#include "grading/run/graded_points.h"
#include "notch_records/ref_index.h"
#include "store/values/value_heap.h"

namespace notches {

struct EditSnapshot;

// Modes of GradedSplitFollowUp.
enum GradedFollowMode : int16_t {
  kGradedFollowSplit = 1,  // value: the parts of the element the snapshot's first row holds
  kGradedFollowCurve = 2,  // value: the element that replaced the snapshot's chain
};

// Split: 1 when a seam edge was followed, else 0 (fewer than two parts or
// no users: nothing changes). Curve: the answer of the group dispatch.
int16_t GradedSplitFollowUp(grading::GradedPicks& picks, EditSnapshot& snapshot, int16_t mode,
                            store::ValueHandle value);

// The split's dispatch: notch rows and seam-line and corner-line rows in
// the reference pass, seam-edge rows in every pass. 1 when a seam edge was
// followed.
int16_t GradedSplitFollowDispatch(grading::GradedPicks& picks, const EditSnapshot& snapshot,
                                  int32_t count, const ElementRefEntry* rows,
                                  store::ValueHandle parts);
// The curve's dispatch: the notch rows of each record (reference pass), then
// only the first kind of seam row present. 1 when a seam worker ran, else
// the notch follow-up's answer.
int16_t GradedGroupFollowDispatch(const grading::GradedPicks& picks, EditSnapshot& snapshot,
                                  int32_t count, const ElementRefEntry* rows,
                                  store::ValueHandle value);

// Splits this size's seam line of the entry whose edge was split at the
// foot of the split point and keeps both parts in row 3 of the pick table;
// in the reference pass the record takes both parts. 1 when followed.
int16_t GradedSeamEdgeSplit(grading::GradedPicks& picks, const EditSnapshot& snapshot,
                            const ElementRefEntry& row, store::ValueHandle parts);
// Merged edges: this size's seam lines of their entries become one line
// along the new edge. 1 when it ran (also when no seam line was found).
int16_t GradedSeamEdgeReplace(const grading::GradedPicks& picks, int32_t count,
                              const ElementRefEntry* rows, store::ValueHandle value);
// Merged seam lines: this size's edges of their entries become one edge. 1
// when it ran.
int16_t GradedSeamListBReplace(const grading::GradedPicks& picks, EditSnapshot& snapshot,
                               int32_t count, const ElementRefEntry* rows,
                               store::ValueHandle value);

}  // namespace notches
