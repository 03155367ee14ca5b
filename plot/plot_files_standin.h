// Stand-in for the plotter's serial port, held here until plotting sends to
// serial plotters: no port is ever opened, so closing one does nothing.
#pragma once

#include <cstdint>

namespace plot {

// Closes serial port COMn (1-9); none is ever opened yet.
void SerialPortClose(int16_t port);

}  // namespace plot
