// The plot-layout index: the boxes of the elements of work file 1 by grading
// size, as the plot layout and the automatic areas read them, and the box
// overlap test with the drawing's tolerance.
#pragma once

#include <cstdint>

namespace plot {

inline constexpr int kLayoutSizeMax = 100;
inline constexpr int kLayoutSizeElementsMax = 15000;

// Mode 0 indexes every element of work file 1 of kind 1..89 by its grading
// size 1..100 with its box (a size with more than 15,000 elements is left
// out, with a message). Mode 2 gives the number of indexed elements of size
// into *index; mode 1 the box (four reals) of element *index (1-based) of
// size. -2 (start-up) and -1 (shut-down) empty the index. 0, or 1 for a size
// or index out of range.
int16_t PlotLayoutFileAccess(int16_t mode, int16_t size = 0, int32_t* index = nullptr,
                             float* box = nullptr);

// With t = the unit factor x max(tolerance, 0.005): 2 when the boxes (min x,
// min y, max x, max y) are apart by more than t, 0 when a lies within b
// (within t), else 1.
int16_t RectOverlapTest(const float* a, const float* b, float tolerance);

}  // namespace plot
