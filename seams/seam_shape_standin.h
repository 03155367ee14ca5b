// Stand-in for the corner shapes that keep the corners of two sewn pieces
// matched, held here until they are built: no shape is ever applied.
#pragma once

#include <cstdint>

namespace seams {

// Applies the corner shape of corner `entry` of `record` in `size`. Answers
// 1: no shape built; the seam lines stay as generated.
int16_t SeamCornerShapeApply(int16_t mode, int16_t size, int16_t entry, int16_t record);

}  // namespace seams
