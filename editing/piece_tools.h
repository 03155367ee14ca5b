// Grain-line fitting and notch strokes over the pattern pieces of every
// grading size: grain lines extended to the piece outline or shortened
// about their middle, and notch strokes extended to the seam-allowance
// line. A piece is a frame of the plot items register: a cluster of
// overlapping elements of one size with a margin round it.
#pragma once

#include <cstdint>
#include <functional>

#include "plot/layout/plot_items.h"
#include "plot/layout/plot_work.h"
#include "store/values/value_heap.h"

namespace editing {

// Mode 1 fits the grain lines of every piece of every size to the outline;
// 2 shortens those of the pieces holding the points of values[0] in every
// size shown, to the ratio values[1] (0.5 below 0.001); 3 extends the notch
// strokes of every piece to the seam-allowance line. 0, or 1 when mode 2
// gets no point.
int16_t ToolSizesPieceRun(int16_t mode, const store::ValueHandle* values);

// Mode 1 extends, mode 2 shortens the grain lines in the item's box in that
// size. 1 when the box holds no elements or no shaft, else 0.
int16_t GrainLinesFit(int16_t mode, const plot::PlotWorkItem& item, int16_t size, float ratio);

// Extends the notch strokes in the item's box in that size. 1 when the box
// holds no elements or no notch mark, else 0.
int16_t NotchMarksToSeamLine(const plot::PlotWorkItem& item, int16_t size);

}  // namespace editing
