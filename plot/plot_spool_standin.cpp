// Stand-in plot spooler; see the header.
#include "plot/plot_spool_standin.h"

namespace plot {

namespace {
PlotSpoolState spool;
}  // namespace

PlotSpoolState& PlotSpool() { return spool; }
int16_t PlotSpoolControl(int16_t) { return 0; }
void PlotSpoolStandinReset() { spool = PlotSpoolState{}; }

}  // namespace plot
