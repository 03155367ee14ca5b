// Stand-in for the plot work files, held here until plotting is built: there
// are no plot work, pointer or page-list files and no serial ports
// open, so resetting or releasing them does nothing.
#pragma once

#include <cstdint>

namespace plot {

// -1 releases the plot work file. 0.
int16_t PlotWorkFileAccess(int16_t mode);
// -1 releases the plot work pointers. 0.
int16_t PlotWorkPointerAccess(int16_t mode);
// -1 releases the page list. 0.
int16_t PlotPageListAccess(int16_t mode);
// Closes serial port COMn (1-9); none is ever opened yet.
void SerialPortClose(int16_t port);

}  // namespace plot
