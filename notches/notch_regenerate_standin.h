// The regeneration of a notch group after its seam chain changed, held here
// until the notch groups are built.
#pragma once

#include <cstdint>
#include <vector>

#include "store/value_heap.h"

namespace notches {

// Makes the notch marks of the group that owns the mark again (mode 1).
// Regenerates nothing yet: notes the call and answers 1.
int16_t NotchGroupRegenerate(int16_t mode, store::ValueHandle mark);

// The element numbers of the marks asked for since the last clear (tests).
std::vector<int16_t>& NotchGroupRegenerateCalls();

}  // namespace notches
