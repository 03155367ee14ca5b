// See plot_printer.h.
#include "plot/plot_printer.h"

namespace plot {

// Each printer operation answers 1 at once and does nothing else; the coordinates are ignored.
int16_t PrinterJobOpen() { return 1; }
int16_t PrinterPageStart() { return 1; }
int16_t PrinterPageEnd() { return 1; }
int16_t PrinterJobClose() { return 1; }
int16_t PrinterMoveTo(float, float) { return 1; }
int16_t PrinterLineTo(float, float) { return 1; }

}  // namespace plot
