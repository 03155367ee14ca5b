// The plot command of the file page.
#include "plot/plot_command.h"

#include "plot/layout/plot_items.h"
#include "plot/plot_message.h"
#include "plot/plot_screen.h"
#include "plot/output/plot_spool.h"
#include "plot/output/plotter_dialect.h"
#include "store/environment/environment_settings.h"
#include "store/values/value_lists.h"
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
    case 2: return PlotBufferOutputDialog();
    case 3:
      if (PlotRoute() != 1) {
        PlotNoticeShow("plmain1");
      } else if (item % 10 <= 3) {
        PlotSpoolControl(static_cast<int16_t>(item % 10 + 3));
      }
      return 0;
    default: return 0;
  }
}

}  // namespace plot
