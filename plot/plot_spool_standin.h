// Stand-in for the background plot output as the main window's timers drive
// it: the spooler, the plotter model that sets the blocks sent per tick, and
// the wait-over flag of the wait for the communication program.
#pragma once

#include <cstdint>

namespace plot {

struct PlotSpoolState {
  int16_t plotState = 0;  // 1 while a plot job writes to the plotter
  int16_t plotterModel = 0;
  int16_t plotterSubModel = 0;
  int16_t commWaitOver = 0;  // set by timer 8 of the main window
};
PlotSpoolState& PlotSpool();

// 0 resets, 3 sends the next block of a running plot, -1 closes the plot
// port when idle. No plot job exists yet: nothing is sent or closed. 0.
int16_t PlotSpoolControl(int16_t mode);

void PlotSpoolStandinReset();

}  // namespace plot
