// Grain lines: a straight shaft between two points, or from the first point
// at a fixed angle to a reference element, with arrow barbs at one or both
// ends, stored as line elements with the current drawing attributes. The
// tools page, the pattern imports, the digitizer and image tracing make
// them through the one routine.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace editing {

// Owner code of grain-line parts; the owner record is 0 for the shaft, 1
// for a barb.
inline constexpr int16_t kOwnerGrainLine = 4;
inline constexpr int16_t kGrainPartShaft = 0;
inline constexpr int16_t kGrainPartBarb = 1;
// Points closer than this make no grain line.
inline constexpr float kGrainPointsMin = 0.01f;
// Barbs are a fifth of the shaft, at most this long.
inline constexpr float kGrainBarbMax = 3.0f;

// angleType: 1 square to the reference, 2 along it, 3 at 45 degrees, 4 at
// -45 degrees (the reference read from its end nearer (-1000, -1000)); 5
// and 6 free, to the second point. barbStyle: 1 one barb at the far end, 2
// two there, 3 one at each end, 4 two at each end. markParts 1 gives the
// parts their owner code. *collected (when given) gets the list of what was
// stored, barbs first, the shaft last. 0 stored, 1 when the points lie less
// than 0.01 apart or the reference gives no far end (nothing stored).
int16_t GrainLineMake(int16_t angleType, int16_t barbStyle, int16_t markParts,
                      store::ValueHandle first, store::ValueHandle second,
                      store::ValueHandle reference, store::ValueHandle* collected = nullptr);

}  // namespace editing
