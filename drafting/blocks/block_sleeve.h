// The sleeve block: a one-piece sleeve whose cap fits the bodice's
// armholes, the front half left of the centre line, the back half right of
// it, at the point given in the measurement form. Each cap half is a curve
// template (or a two-segment curve kept as one) from the cap top P12 to the
// cap side point P13, placed freely (cap mode 1) or fitted to its armhole
// and half the ease by the cap width (mode 2) or by the cap height (mode 3,
// both halves brought to one height).
#pragma once

#include <cstdint>

#include "drafting/blocks/block_kit.h"
#include "store/values/value_heap.h"

namespace drafting {

// The passes cap mode 3 makes at most to bring both halves to one height.
inline constexpr int kCapBalancePasses = 50;

// Cap mode 2 (s3) sets the half widths f15 = f16 from the armholes, mode 3
// the cap height f17, before the halves are drafted.
void SleeveCapSize(BlockTemplateParams& p);
// The construction points of a side (1 front, 2 back) and its placement at
// the origin (the front mirrored).
void SleeveBlockPointsSet(BlockKit& kit, int16_t side, float ox, float oy);

// 0 when the sleeve is complete, 1 when the point is missing or the user
// left a placement or the two-segment curve (the caller deletes what was
// stored).
int16_t SleeveBlockBuild(BlockKit& kit, store::ValueHandle point);

}  // namespace drafting
