// The bracket around every command that changes pattern elements: a
// snapshot of the elements before the change (number, length, end points)
// and, after it, the follow-up that finds through the reference index the
// notch definitions and seam-allowance records using them and hands them to
// the worker of the kind of change.
//
// Modes of the follow-up (what the caller snapshots / passes after):
//   0  elements changed in place: snapshot mode 2 / the empty value
//  -1  re-run only the notch groups using them / the empty value
//  -2  re-run only the seam-allowance records using them / the empty value
//   1  one element split in two: snapshot of it / [it (first part), new rest]
//   2  elements merged: snapshot of them all / [new element]
//   3  elements reshaped in place: snapshot of them / the same, item i = row i
//   4  elements about to be deleted: no snapshot / the elements
//   5  one element divided by a design cut: snapshot mode 1 / [it, parts...]
//   6  one element copied by a separation: snapshot mode 1 / [old, copy]
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/records.h"
#include "notch_records/ref_index.h"
#include "store/values/value_heap.h"

namespace notches {

// One element as it was before the change.
struct EditSnapshotRow {
  int16_t element = 0;
  float length = 0;
  geometry::PointF start{};
  geometry::PointF end{};
};

inline constexpr int kSnapshotRowsMax = 500;
// Rows one follow-up collects from the index.
inline constexpr int kFollowUsersMax = 10000;

// The command's own: it makes one, takes it before the change and hands it
// to the follow-up after it. The merge and graded workers take it again in
// the middle of a follow-up (the edges they join), so the follow-up gets it
// to change.
struct EditSnapshot {
  EditSnapshotRow rows[kSnapshotRowsMax];
  int16_t count = 0;
};

// Mode 1: the element; mode 2: every item of the list (at most 500); any
// other mode leaves the snapshot empty. 0.
int16_t EditSnapshotTake(EditSnapshot& snapshot, int16_t mode, int16_t element,
                         store::ValueHandle list);

// Brings the records that used the snapshot's (or, mode 4, the listed)
// elements in step with the change. 0.
int16_t EditFollowUpRun(EditSnapshot& snapshot, int16_t mode, store::ValueHandle list);
// How many notch and seam passes a re-run made.
struct RerunPasses {
  int notch = 0;
  int seam = 0;
};
// The same, telling the passes of the last re-run of mode 0 or a negative
// mode (left as they were when nothing was re-run).
int16_t EditFollowUpRun(EditSnapshot& snapshot, int16_t mode, store::ValueHandle list,
                        RerunPasses& passes);
// The same inside a design cut: the divide and copy follow-ups note what
// the cut's rebuild needs in the cut's notes.
struct DesignCutNotes;
int16_t EditFollowUpRun(EditSnapshot& snapshot, int16_t mode, store::ValueHandle list,
                        DesignCutNotes& notes);

// Mode 0 and the negative modes: regenerates the notch groups of the rows'
// notch definitions (type 1) and the rows' seam-allowance records (each
// once); when a record was regenerated the notch groups run again, as
// notches on seam lines follow their lines. The passes made.
RerunPasses FollowUpUsersRerun(int32_t count, const ElementRefEntry* rows);

// The snapshot row of an element; null when the snapshot does not hold it.
const EditSnapshotRow* SnapshotRowOf(const EditSnapshot& snapshot, int16_t element);

// Appends the users of an element (by number) to rows[count..capacity).
void UsersCollect(int16_t element, ElementRefEntry* rows, int32_t capacity, int32_t& count);

// The snapshots and follow-up runs in the follow-up's call log since it was
// last reset (tests): the operation, its mode and the number of listed
// items.
struct EditRepairCall {
  std::string name;
  int16_t mode = 0;
  int16_t count = 0;
};
std::vector<EditRepairCall> EditRepairCalls();

}  // namespace notches
