// Moving one block of a notch group onto another seam chain.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace notches {

// The block holding the mark (a list value; empty: the user picks one)
// takes the seam chain the user picks next; the group is then placed again
// as an edit would (at once when its follow mode is 2). 0 when the block
// was moved or the mark has no group (the user is told); 1 when the user
// gave nothing; 1 for a chain of more than ten elements (refused, the user
// told).
int16_t NotchSetRun(store::ValueHandle mark);

}  // namespace notches
