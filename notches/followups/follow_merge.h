// The follow-up of elements merged into one new element: notch chains take
// the new element in place of the run it replaced (their first positions
// moved by the length it adds), seam-allowance records give merged edges
// one seam line or merged seam lines one edge, or take the new element
// into an entry's corner lines.
#pragma once

#include <cstdint>

#include "notches/records/ref_index.h"
#include "store/value_heap.h"

namespace notches {

// Records one merge follow-up keeps apart, and rows each worker takes.
inline constexpr int kMergeRecordsMax = 10;
inline constexpr int kMergeRowsMax = 200;
inline constexpr int kMergeUsersMax = 100;

// The users of the merged elements (the snapshot holds them) sorted to
// their workers; `merged` names the new element. 0.
int16_t GroupFollowRun(int32_t count, const ElementRefEntry* rows, store::ValueHandle merged);

// Workers. 0; 1 where stated in the source.
int16_t GroupFollowNotch(int32_t count, const ElementRefEntry* rows, store::ValueHandle merged);
int16_t GroupFollowSeamListA(int32_t count, const ElementRefEntry* rows, store::ValueHandle merged);
int16_t GroupFollowSeamListB(int32_t count, const ElementRefEntry* rows, store::ValueHandle merged);
int16_t GroupFollowSeamList(int32_t count, const ElementRefEntry* rows, store::ValueHandle merged);
int16_t GroupFollowMarkItem(int32_t count, const ElementRefEntry* rows, store::ValueHandle merged);

}  // namespace notches
