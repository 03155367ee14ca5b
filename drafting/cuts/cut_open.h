// Cut-and-open: a piece is slashed along one or more cut lines and the part
// beyond each is shifted or turned open by a pivot mode, or (variant 5) the
// part beyond the cut is copied out as a separate part.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace drafting {

// Most cut lines variant 3 makes.
inline constexpr int kCutOpenLinesMax = 100;

// variant 1-5, mode the pivot mode (1-10), values the collected input
// values in step order (ten slots):
//   1, 5: box, cut line, side pick, first amount, second amount;
//   2: box, side pick, first amount, cut line, second amount;
//   3: box, the two edges, the number of cut lines, first and second amount;
//   4: box, the picked cut lines, first and second amount.
// 1 when the pivot mode rejects its inputs, else 0 (also when the box holds
// nothing or no cut line is given: nothing changes then).
int16_t PieceCutOpenRun(int16_t variant, int16_t mode, const store::ValueHandle* values);

}  // namespace drafting
