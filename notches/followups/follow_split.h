// The follow-up of one element split in two (the element keeps its number
// and the first part, a new element holds the rest): the notch chains and
// seam-allowance records that used it take both parts, in chain order.
#pragma once

#include <cstdint>

#include "notch_records/ref_index.h"
#include "store/values/value_heap.h"

namespace notches {

struct EditSnapshot;

// The users of the split element, by reference type, to their workers;
// `parts` is [first part, new rest]; `snapshot` holds the element as it
// was. 0.
int16_t SplitFollowRun(const EditSnapshot& snapshot, int32_t count, const ElementRefEntry* rows,
                       store::ValueHandle parts);

// Workers (one row each). 0; 1 where a notch definition is left unchanged
// (reference element without a proper first mark) or was given up (no
// room for another chain element).
int16_t SplitFollowNotch(const EditSnapshot& snapshot, const ElementRefEntry& row,
                         store::ValueHandle parts);
int16_t SplitFollowSeamListA(const EditSnapshot& snapshot, const ElementRefEntry& row,
                             store::ValueHandle parts);
int16_t SplitFollowSeamListB(const ElementRefEntry& row, store::ValueHandle parts);
int16_t SplitFollowSeamListC(const EditSnapshot& snapshot, const ElementRefEntry& row,
                             store::ValueHandle parts);
int16_t SplitFollowMarkItem(const ElementRefEntry& row, store::ValueHandle parts);

}  // namespace notches
