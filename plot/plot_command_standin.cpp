// Plotting is not built: every plot command ends as when cancelled.
#include "plot/plot_command_standin.h"

#include "store/screen_services.h"

namespace plot {

int16_t PlotCommandRun(int16_t, store::ValueHandle*) {
  store::NotAvailableTell();
  return 1;
}

}  // namespace plot
