// See plot_files_standin.h.
#include "plot/plot_files_standin.h"

namespace plot {

void SerialPortClose(int16_t) {}

}  // namespace plot
