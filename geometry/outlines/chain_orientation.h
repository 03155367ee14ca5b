// The turning sense of a chain of pattern lines, which the seam allowances
// use to tell the outside of a piece from its inside.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace geometry {

// Most polygon points the chain is sampled into.
inline constexpr int kChainOrientationPoints = 1000;

// The chain's items (lines, arcs, curves; other items are passed over) in
// chain order, walked from `start`: +1 clockwise, -1 counter-clockwise (y
// axis up); 0 for an empty list or when two sample points or fewer result.
int16_t ChainOrientationGet(store::ValueHandle list, store::ValueHandle start);

}  // namespace geometry
