// The plot commands of the file page, held here until plotting is built.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace plot {

// Runs plot command item with the values its input steps collected (room
// for 10). Nothing is plotted yet: the user is told the command is not
// available and the answer is 1, as when cancelled.
int16_t PlotCommandRun(int16_t item, store::ValueHandle* values);

}  // namespace plot
