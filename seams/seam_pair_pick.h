// The pick of an edge and seam-line pair, for the macro display: pairs of a
// pattern edge (owner code 1) and its seam line (owner code 2) that name each
// other in their owner field, not seam-allowance records. From one picked
// element it finds its pair, the neighbouring pair at the end nearer the
// pick, and the element that joins the two seam lines there.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace seams {

inline constexpr int16_t kOwnerCodePairEdge = 1;
inline constexpr int16_t kOwnerCodePairSeam = 2;

struct SeamPair {
  int16_t edge = 0, seamLine = 0;
  store::ValueHandle edgeValue, seamLineValue;
  int16_t nextEdge = 0, nextSeamLine = 0;
  store::ValueHandle nextEdgeValue, nextSeamLineValue;
  store::ValueHandle joining;  // empty when no element joins the seam lines
};

// 0 when both pairs were found and are linked both ways; otherwise 1 after
// one beep. The searches run in the view the element was picked in.
int16_t SeamPairPick(store::ValueHandle picked, store::ValueHandle point, SeamPair& out);

// The element of owner code `ownerCode` other than `skip` that ends within
// 0.1 of the point, among those within 3 pixels of it in `view` (drawn in
// colour 6 when found). 0 with `out` the element, or 0 when none qualifies;
// 1 when fewer than two elements lie there.
int16_t OwnedElementAtPoint(int16_t ownerCode, store::ValueHandle point, int16_t skip, int16_t view,
                            int16_t& out);

}  // namespace seams
