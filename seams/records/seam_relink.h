// Relinking a seam allowance: a picked line becomes the seam line of a
// picked pattern edge in one record, after both have left every other record
// that used them. The seam check uses it when a piece's edge or seam line
// was replaced by an edit the records did not follow.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace seams {

// Places the pair (edge of `edgePick`, line of `linePick`; graded copies
// stand for their masters) in record `record`: in the entry that holds the
// edge or the line, in an empty entry where the edge continues the chain, or
// in a new entry inserted there (the corners on both sides of it cleared to
// code 1). Entries left without seam line and without a live edge are
// purged, corner-shape partners follow the entries that moved, and the
// line's graded copies are marked as generated. 0 when placed; 1 (one beep,
// nothing changed anywhere) when the pair fits nowhere in the record or the
// record has no room for another entry. Leaves the work record holding the
// record.
int16_t SeamRecordsRelink(store::ValueHandle edgePick, store::ValueHandle linePick, int16_t record);

}  // namespace seams
