// Corner shaping: where two pieces are sewn together, their corners must
// form one smooth line across the seam. The first corner is laid onto the
// second along the seam, the user fits a curve across both, and each corner
// takes its share: its second edge becomes its part of the curve and its
// seam edge is cut where the curve meets it. The elements keep their
// numbers; only their geometry changes.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace drafting {

// a and d meet at corner 1, e and h at corner 2; a and e are the seam edges
// laid onto each other. flag 1 (graded shaping) offers "end" with the
// question. *count: a count of 3 to 15 given is used without asking; on
// return it holds the count used, or stays as given when none was chosen.
// 2 when the user answered "end", else 0 (also when an edge is missing).
int16_t CornerShapeRun(int16_t flag, store::ValueHandle a, store::ValueHandle d,
                       store::ValueHandle e, store::ValueHandle h, int16_t* count);

}  // namespace drafting
