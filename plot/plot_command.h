// The plot command of the file page: its items register plot frames and
// open the plot layout screen; the output dialog and the spooler's controls
// come later.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace plot {

// Runs plot command item with the values its input steps collected (room
// for 10): items 0 to 9 register plot items with the units as the mode (the
// answer of PlotItemsRegister); items 10 to 19 open the plot layout screen,
// 40 to 49 register every piece with a margin of half a unit first (0);
// items 20 to 39 are not available yet (the user is told; 1, as when
// cancelled); others do nothing (0).
int16_t PlotCommandRun(int16_t item, store::ValueHandle* values);

}  // namespace plot
