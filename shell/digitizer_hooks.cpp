// The tablet digitizer's services; see the header.
#include "shell/digitizer_hooks.h"

#include "digitize/digitizer_input.h"
#include "digitize/tablet_records.h"
#include "editing/grain_lines.h"
#include "macros/var_panel_standin.h"
#include "plot/plot_spool_standin.h"
#include "shell/main_window.h"
#include "store/value_heap.h"

namespace shell {

namespace {

// Digitized grain lines: free, to the second point, a barb at each end.
constexpr int16_t kGrainFree = 5;
constexpr int16_t kGrainBarbsBothEnds = 3;
constexpr int16_t kPlotTick = 3;

digitize::DigitizerServices ServicesMake() {
  digitize::DigitizerServices s;
  s.grainLineMake = [](store::ValueHandle a, store::ValueHandle b) {
    return editing::GrainLineMake(kGrainFree, kGrainBarbsBothEnds, 1, a, b, store::ValueEmpty());
  };
  s.plotTick = [] { plot::PlotSpoolControl(kPlotTick); };
  s.varPanel = [](int16_t code) { macros::VarPanelDraw(code); };
  return s;
}

}  // namespace

void DigitizerHooksRegister(bool on) {
  digitize::DigitizerServicesSet(on ? ServicesMake() : digitize::DigitizerServices{});
  // The outside program that fills the tablet's record mailbox finds it in
  // the runtime folder, with the main window's handle.
  digitize::DigitizerMailbox().window = on ? static_cast<intptr_t>(MainWindowHandle()) : 0;
  digitize::DigitizerMailboxShare(on);
}

}  // namespace shell
