// The collar block: three groups of construction values built on a picked
// neckline from seven collar measurements (f0 to f6 of the block record),
// laid out six times beside the placement point. Everything is built on
// free values and stored at the end, so a refused collar leaves nothing.
#pragma once

#include <cstdint>

#include "drafting/blocks/block_kit.h"
#include "store/values/value_heap.h"

namespace drafting {

// The three groups of the collar on the neckline value (its start the end
// lower down), with the collar's direction d (+1 when the point f5 along the
// neckline lies right of the start, -1 left) and the bottom corner A2: 0;
// 1 when the neckline is empty, 2 when that point lies straight above or
// below the start (no direction).
struct CollarGroups {
  store::ValueHandle g1, g2, g3;
  float d = 1;
  float a2x = 0, a2y = 0;
};
int16_t CollarGroupsBuild(const BlockTemplateParams& p, store::ValueHandle neckline,
                          CollarGroups& out);

// 0 when the collar was stored; 1 when the neckline or the point is empty
// or the neckline gives no direction (the user told; nothing stored).
int16_t CollarBlockBuild(BlockKit& kit, store::ValueHandle point, store::ValueHandle neckline);

}  // namespace drafting
