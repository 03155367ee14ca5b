// See plot_command.h.
#include "plot/plot_command.h"

#include "plot/plot_items.h"
#include "store/screen_services.h"

namespace plot {

int16_t PlotCommandRun(int16_t item, store::ValueHandle* values) {
  switch (item / 10) {
    case 0: return PlotItemsRegister(static_cast<int16_t>(item % 10), values);
    // The layout screen (10 to 19 and the margin items 40 to 49), the output
    // dialog (20 to 29) and the spooler's controls (30 to 39) are not built.
    case 1:
    case 2:
    case 3:
    case 4: store::NotAvailableTell(); return 1;
    default: return 0;
  }
}

}  // namespace plot
