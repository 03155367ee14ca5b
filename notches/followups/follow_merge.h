// The follow-up of elements merged into one new element: notch chains take
// the new element in place of the run it replaced (their first positions
// moved by the length it adds), seam-allowance records give merged edges
// one seam line or merged seam lines one edge, or take the new element
// into an entry's corner lines.
#pragma once

#include <cstdint>
#include <vector>

#include "notch_records/ref_index.h"
#include "seams/records/seam_record.h"
#include "store/values/value_heap.h"

namespace notches {

// Records one merge follow-up keeps apart, and rows each worker takes.
inline constexpr int kMergeRecordsMax = 10;
inline constexpr int kMergeRowsMax = 200;
inline constexpr int kMergeUsersMax = 100;

struct EditSnapshot;

// The users of the merged elements (the snapshot holds them) sorted to
// their workers; `merged` names the new element. The seam-line worker takes
// the snapshot again (the edges it joins) for the notch groups on them. 0.
int16_t GroupFollowRun(EditSnapshot& snapshot, int32_t count, const ElementRefEntry* rows,
                       store::ValueHandle merged);

// Workers. 0; 1 where stated in the source.
int16_t GroupFollowNotch(const EditSnapshot& snapshot, int32_t count, const ElementRefEntry* rows,
                         store::ValueHandle merged);
int16_t GroupFollowSeamListA(int32_t count, const ElementRefEntry* rows, store::ValueHandle merged);
int16_t GroupFollowSeamListB(EditSnapshot& snapshot, int32_t count, const ElementRefEntry* rows,
                             store::ValueHandle merged);
int16_t GroupFollowSeamList(int32_t count, const ElementRefEntry* rows, store::ValueHandle merged);
int16_t GroupFollowMarkItem(int32_t count, const ElementRefEntry* rows, store::ValueHandle merged);

// The elements divided together into as many points as `model` has; the
// first takes that curve and the others are deleted. The first element, 0
// when the division gave nothing.
int16_t FollowChainJoined(const std::vector<int16_t>& elements, int16_t model);

// The seam line of merged entries (listed in row order, `ascending` when
// the first comes before the second) laid again along the merged edge
// `fresh`: the edge turned to the first entry's direction, offset by the
// first entry's start width and the last's end width (negated when the line
// lies on the edge's negative side), and cut between the feet of the line's
// own ends.
void SeamLineAlongMergedEdge(const seams::SeamAllowanceRecord& r, const std::vector<int>& entries,
                             bool ascending, int16_t fresh, int16_t line);

}  // namespace notches
