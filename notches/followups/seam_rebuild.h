// The seam-allowance record after an edit split or merged the pattern edges
// under it: one pair of a pattern edge and its seam line is put into the
// work record where it joins the chain (in place of the entry it replaces,
// or inserted with the record's columns, corner partners and notch marks
// moved along), and the entries left without a seam line and without a live
// edge are taken out. Also the hold of one entry's corner with its mark.
// Both work on the work record the caller loaded; the caller stores it.
#pragma once

#include <cstdint>

#include "seams/seam_hold_mark.h"
#include "store/values/value_heap.h"

namespace notches {

// The side flag of SeamRecordRebuild: |flag| 1, the generated columns (corner
// lines, corner mark, width labels) and the corner item belong to the entry
// itself; 0, to the entry after it. Negative: a replaced entry keeps its
// widths, and a pair joining at the chain's end goes to entry 0 (as for 0).
//
// 0 done or nothing to place; 1 when an insert found the record full (100
// entries: the record is left as it was and the user told).
int16_t SeamRecordRebuild(store::ValueHandle edge, store::ValueHandle line, int16_t record,
                          int16_t flag);

// Widths measured at an inserted joint: both below 0.001 in size take the
// current seam width.
void JointWidthsSettle(float widths[2]);

// The hold marks are the seam record's own (seams/seam_hold_mark.h); the
// follow-ups set them by the same name.
using seams::SeamEntryHoldMark;

}  // namespace notches
