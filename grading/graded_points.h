// The graded copies of picked elements, size by size: for each element of
// a list, the element that stands for it in every grading size.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "store/value_heap.h"

namespace grading {

inline constexpr int kGradedSizes = 100;
// One row per listed element: column s - 1 holds its copy in size s as an
// element reference with the element's pick point (empty where the size
// has none).
using GradedRow = std::array<store::ValueHandle, kGradedSizes>;

// Fills one row per element reference of the list (the copies share the
// picked element's master; an element without master is its own) and
// gives the grading size of the first picked element. The number of rows
// filled: 0 when the list is empty or holds no element of work file 1.
int16_t GradedPointsCollect(store::ValueHandle list, int16_t mode, std::vector<GradedRow>& table,
                            int16_t& size);

}  // namespace grading
