// Stand-in for the outside communication program; see the header.
#include "plot/tavikcom_standin.h"

#include "plot/plot_message.h"

namespace plot {

int16_t TavikComRun(int16_t op) {
  if (op == kTavikComPlotters) PlotMessageShow("pltcom1");
  return 1;
}

}  // namespace plot
