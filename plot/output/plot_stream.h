// The single writer of a plot buffer file's content: it creates the file,
// opens and closes one job per page, frames each plotter command as one
// line of the job stream (a length byte, the command and its line end), and
// at the end writes the header that says which jobs exist, where they start
// and how long they are. With the printer as the plotter the same calls open
// and close the printer's documents and pages.
#pragma once

#include <cstdint>

#include "plot/output/plot_buffer.h"

namespace plot {

// The operations of PlotStreamWrite.
enum PlotStreamOp : int16_t {
  kStreamEnd = -1,      // write the header and close the file
  kStreamStart = 0,     // create buffer data[0] and take the settings snapshot
  kStreamJobStart = 1,  // start the job of page `length`
  kStreamCommand = 2,   // append the command of `length` bytes at data
  kStreamJobEnd = 3,    // end the open job
};

// The longest command a length byte can frame: 253 bytes with CR LF, 254
// with LF alone (models 23 and 28), 255 for the binary model 25.
int16_t PlotCommandLimit(int16_t model);

// Runs op; 0 done, 1 when the printer refused a step, a command too long
// for its length byte was refused ("plcmd1"), or the stream passed the last
// record a buffer can number (the partial file is removed). While a key of
// a non-character class with code 5 waits in the input state, operations 1
// to 3 end the job file instead; once the file is ended they change nothing.
int16_t PlotStreamWrite(int16_t op, const void* data, int16_t length);
inline int16_t PlotCommandSend(const char* text, int16_t length) {
  return PlotStreamWrite(kStreamCommand, text, length);
}
int16_t PlotCommandSend(const char* text);

// The state the writer keeps for one plot output: the job tables and the
// settings snapshot that become the header, the title and output name, the
// open job and whether the writer is active.
struct PlotStreamState {
  PlotBufferHeader header;
  int16_t openJob = 0;
  int16_t active = 0;   // 1 from a successful start to the end
  bool failed = false;  // the stream could not be completed (the output fails)
  int16_t bufferNumber = 0;
};
PlotStreamState& PlotStream();

// The key code that breaks off a long plot.
inline constexpr int16_t kPlotBreakKeyCode = 5;

void PlotStreamReset();

}  // namespace plot
