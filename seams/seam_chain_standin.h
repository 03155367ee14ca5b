// Stand-in for the edge chain of the seam work record: orients a list of
// edges into a chain. The seam work record's edge list and point table are
// not filled; the chain comes back to the caller instead.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/records.h"
#include "store/value_heap.h"

namespace seams {

inline constexpr int kSeamChainEdgesMax = 100;

struct SeamEdgeChain {
  std::vector<store::ValueHandle> edges;  // in chain order, as listed
  std::vector<int16_t> direction;         // +1 as stored, -1 reversed
  std::vector<geometry::PointF> points;   // the chain point where each edge starts
};

// Orients 2 to 100 edges into a chain (shared ends within 0.001); the edges
// are taken in list order when each meets the next, else the nearest free
// end is followed. 1 for fewer than 2 or more than 100 edges or an edge
// without ends; 0 otherwise (an open chain is oriented as far as it goes).
int16_t SeamEdgeChainSet(store::ValueHandle list, SeamEdgeChain& chain);

// Calls so far (tests).
int SeamEdgeChainSetCalls();

}  // namespace seams
