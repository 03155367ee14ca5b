// Stand-in for the outside communication program that takes plots to its
// own plotters: its plotter list cannot be had yet, so nothing is handed to
// it; the user is told so.
#pragma once

#include <cstdint>

namespace plot {

// The operations of TavikComRun.
enum TavikComOp : int16_t {
  kTavikComPlotters = 1,  // fetch the plotter list
  kTavikComStart = 2,     // start the program on the written data
  kTavikComWrite = 3,     // write the plot data file
};

// 1 for every operation (nothing done); operation 1 first tells the user
// that the program's plotters are not available yet.
int16_t TavikComRun(int16_t op);

}  // namespace plot
