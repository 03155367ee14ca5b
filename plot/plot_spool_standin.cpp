// Stand-in plot spooler; see the header.
#include "plot/plot_spool_standin.h"

#include "plot/plot_message.h"
#include "plot/plot_stream.h"

namespace plot {

namespace {
// One instance shared by the whole program; callers reach it through PlotSpool() and may change
// it.
PlotSpoolState spool;
}  // namespace

PlotSpoolState& PlotSpool() { return spool; }

int16_t PlotSpoolControl(int16_t mode) {
  // A run (2) or an unknown mode also ends here, without a message.
  if (mode != kSpoolStart) return 0;
  PlotMessageShow("plsend1", PlotStream().bufferNumber);
  return 1;
}

int16_t PlotBufferReplay(int16_t buffer) {
  PlotMessageShow("plsend1", buffer);
  return 1;
}

void PlotSpoolStandinReset() { spool = PlotSpoolState{}; }

}  // namespace plot
