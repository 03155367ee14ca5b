// Stand-in for the background plot output as the main window's timers drive
// it: the spooler and the wait-over flag of the wait for the communication
// program (the plotter model and variant that set the blocks sent per tick
// are the plot settings', plot/plot_settings.h).
#pragma once

#include <cstdint>

namespace plot {

struct PlotSpoolState {
  int16_t plotState = 0;     // 1 while a plot job writes to the plotter
  int16_t commWaitOver = 0;  // set by timer 8 of the main window
};
PlotSpoolState& PlotSpool();

// 0 resets, 3 sends the next block of a running plot, -1 closes the plot
// port when idle. No plot job exists yet: nothing is sent or closed. 0.
int16_t PlotSpoolControl(int16_t mode);

void PlotSpoolStandinReset();

}  // namespace plot
