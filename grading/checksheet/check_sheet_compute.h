// The values of the measurement items of the grading check sheet, computed
// from the pattern in every size: element lengths ("entity"), distances
// between element ends ("dist") and formulas over other items ("form").
#pragma once

#include <cstdint>

#include "grading/run/size_element_count.h"

namespace grading {

// Sizes for CheckSheetValuesCompute beside a size 1 to 100.
inline constexpr int16_t kComputeAllSizes = 0;
inline constexpr int16_t kComputeAllGoOn = -1;  // a failure only skips the item in that size

// 0 done; 1 when no size in use holds elements by the counts given or a
// measurement failed (size -1 goes on past failures and reads no counts).
int16_t CheckSheetValuesCompute(int16_t size, const SizeElementCounts& counts);

}  // namespace grading
