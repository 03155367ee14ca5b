// The outside communication program "TavikCom", which plots on its own
// plotters when the plot route is 3: its plotter list ("plotkind.itf",
// written by the program on request), the plot data file ("klovplot.plt",
// written here from a plot buffer) and the switches that start its output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/process.h"

namespace plot {

// The operations of TavikComRun.
enum TavikComOp : int16_t {
  kTavikComPlotters = 1,  // fetch the plotter list
  kTavikComStart = 2,     // start the output of the plot data file
  kTavikComWrite = 3,     // write the plot data file: the pages chosen on the layout
  kTavikComReplay = 4,    // write it from the jobs flagged in the buffer's header
};

inline constexpr int kTavikComPlottersMax = 25;
inline constexpr int kTavikComEntrySize = 64;

struct TavikComState {
  std::vector<std::string> plotters;    // at most 25 entries of at most 63 bytes
  platform::ProcessHandle started = 0;  // the last program started
  // Tests: the waits in milliseconds (the program's rounds and the polls).
  int roundWaitMs = 3000;
  int pollWaitMs = 200;
  int pollsMax = 10000;
};
TavikComState& TavikCom();

// Runs op: 0 success, 1 failure (the user was told why). plotter is the
// 1-based entry of the plotter list and kind the output option (1 or 2),
// used by operation 2; chosen, used by operation 3, marks the pages the
// output run plots (entry p - 1: page p).
int16_t TavikComRun(int16_t op, int16_t buffer = 0, int16_t plotter = 0, int16_t kind = 0,
                    const int16_t* chosen = nullptr);

// Starts the program in its folder with the arguments of the command line
// text: 1 started, 0 not.
int16_t TavikComStart(const std::string& arguments);

// The switches of operation 2 for the entry (without the program).
std::string TavikComSwitches(const std::string& entry, int16_t kind, int16_t model);

// The plot data file as bytes: N, T, the title, each job's records, 0.
std::vector<uint8_t> TavikComData(int16_t count, const char* title,
                                  const std::vector<uint8_t>& jobRecords);

// The native paths of the program's files in its folder.
std::string TavikComFolder();
std::string TavikComFile(const char* name);

void TavikComReset();

}  // namespace plot
