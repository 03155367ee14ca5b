// Replacing the sleeve cap curves of the eye by cap lines picked on the
// pattern: each side's lines carried onto the cap top one below the other,
// split where the side point falls and stored as the cap's two curves.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace sleeve {

struct SleeveToolState;

// 0 when both sides were replaced; 1 when a pick was abandoned (a side
// done before keeps its new curves).
int16_t CapCurveReplace(SleeveToolState& state);

// One side from its picked elements (from the top down): 0, or 1 when the
// lines do not reach the side point (the side unchanged).
int16_t CapSideReplace(SleeveToolState& state, int side, store::ValueHandle picks);

}  // namespace sleeve
