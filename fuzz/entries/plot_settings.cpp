// The plot settings ("$$plot.par"), loaded as the plot commands load them
// before a plot; the values of a damaged file are set back to their
// defaults where they are read.
#include <cmath>

#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_support.h"
#include "plot/plot_settings.h"

namespace {

void Start() { fuzz::StoreStart(); }

int One(const uint8_t* data, size_t size) {
  fuzz::FileWrite(plot::PlotSettingsPath(), data, size);
  fuzz::BoxesAnswer();
  plot::PlotSettingsRun(plot::kPlotSettingsLoad);
  if (plot::PlotterModel() < 1 || plot::PlotterModel() > 35 || !std::isfinite(plot::PlotScale()))
    fuzz::Broken("plot_settings", "a value outside its range was kept");
  return 0;
}

}  // namespace

QUELMAR_FUZZ_ENTRY("plot_settings", Start, One);
