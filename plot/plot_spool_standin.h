// Stand-in for the background plot output as the main window's timers drive
// it: the spooler, the output of a buffer to the device or spool files, and
// the wait-over flag of the wait for the communication program (the plotter
// model and variant that set the blocks sent per tick are the plot
// settings', plot/plot_settings.h). A written plot buffer is kept; sending
// it anywhere is not built yet, and the user is told so.
#pragma once

#include <cstdint>

namespace plot {

struct PlotSpoolState {
  int16_t plotState = 0;     // 1 while a plot job writes to the plotter
  int16_t commWaitOver = 0;  // set by timer 8 of the main window
};
PlotSpoolState& PlotSpool();

// The operations of PlotSpoolControl.
enum PlotSpoolOp : int16_t {
  kSpoolClose = -1,  // close the plot port when idle
  kSpoolResetOp = 0,
  kSpoolStart = 1,
  kSpoolRun = 2,
  kSpoolTick = 3,
};

// 0 resets, 3 sends the next block of a running plot, -1 closes the plot
// port when idle: nothing is sent or closed (0). 1, start: tells the user
// which buffer was written and that sending it is not available yet; 1 (not
// started).
int16_t PlotSpoolControl(int16_t mode);

// Sends buffer n to the device or spool files of the port settings: tells
// the user the buffer is kept and sending is not available yet; 1.
int16_t PlotBufferReplay(int16_t buffer);

void PlotSpoolStandinReset();

}  // namespace plot
