// See plot_files_standin.h.
#include "plot/plot_files_standin.h"

namespace plot {

int16_t PlotWorkFileAccess(int16_t) { return 0; }
int16_t PlotWorkPointerAccess(int16_t) { return 0; }
int16_t PlotPageListAccess(int16_t) { return 0; }
void SerialPortClose(int16_t) {}

}  // namespace plot
