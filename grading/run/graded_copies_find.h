// The graded copies of an element: for each grading size the element of
// work file 1 that is the element's copy in that size.
#pragma once

#include <array>
#include <cstdint>

namespace grading {

inline constexpr int kGradedSizes = 100;

// The copy of each size 1..100 (index = size; 0 none) of the element's
// master: every live element whose master field names it, the master
// itself included. An element never linked has only itself in its own size.
// 0; 1 for an element that is not live (the table empty).
int16_t GradedCopiesFind(int16_t element, std::array<int16_t, kGradedSizes + 1>& table,
                         int16_t& size);

}  // namespace grading
