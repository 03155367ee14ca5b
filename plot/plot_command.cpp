// See plot_command.h.
#include "plot/plot_command.h"

#include "plot/plot_items.h"
#include "plot/plot_screen.h"
#include "store/environment_settings.h"
#include "store/value_lists.h"
#include "store/screen_services.h"

namespace plot {

int16_t PlotCommandRun(int16_t item, store::ValueHandle* values) {
  switch (item / 10) {
    case 0: return PlotItemsRegister(static_cast<int16_t>(item % 10), values);
    case 1: return PlotScreenRun();
    // Every piece registered with a margin of half a unit, then the screen.
    case 4: {
      store::ValueHandle margin[10] = {store::ValueNumberMake(0.5f * store::UnitScale())};
      PlotItemsRegister(kItemsAllDrawn, margin);
      return PlotScreenRun();
    }
    // The output dialog (20 to 29) and the spooler's controls (30 to 39)
    // are not built.
    case 2:
    case 3: store::NotAvailableTell(); return 1;
    default: return 0;
  }
}

}  // namespace plot
