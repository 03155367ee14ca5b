// The plot command of the file page: its items register plot frames and
// open the plot layout screen; the output dialog sends kept buffers again
// and four items control the background spooler.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace plot {

// Runs plot command item with the values its input steps collected (room
// for 10): items 0 to 9 register plot items with the units as the mode (the
// answer of PlotItemsRegister); items 10 to 19 open the plot layout screen,
// 40 to 49 register every piece with a margin of half a unit first (0);
// 20 to 29 the output dialog (its answer); 30 to 33 with the plot route 1
// one tick, stop, pause and resume of the spooler (34 to 39 nothing), with
// the other routes a notice that nothing is controlled here (0); others do
// nothing (0).
int16_t PlotCommandRun(int16_t item, store::ValueHandle* values);

// The output dialog of kept plot buffers: 0 output to the plotter (or the
// link program) started, 1 written to the device or spool files, -1
// cancelled, -2 the spooler is busy, -3 the link program's plotter list
// failed, -4 no buffer file could be used.
int16_t PlotBufferOutputDialog();

}  // namespace plot
