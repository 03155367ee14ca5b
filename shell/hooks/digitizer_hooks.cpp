// The tablet digitizer's services; see the header.
#include "shell/hooks/digitizer_hooks.h"

#include "digitize/digitizer_input.h"
#include "digitize/image_trace.h"
#include "digitize/tablet_records.h"
#include "editing/marks/grain_lines.h"
#include "macros/variables/var_panel.h"
#include "notches/notch_quick.h"
#include "plot/output/plot_spool.h"
#include "shell/commands/command_state.h"
#include "shell/main_window.h"
#include "shell/commands/menus.h"
#include "shell/screens/size_bar.h"
#include "store/values/value_heap.h"

namespace shell {

namespace {

// Digitized grain lines: free, to the second point, a barb at each end.
constexpr int16_t kGrainFree = 5;
constexpr int16_t kGrainBarbsBothEnds = 3;
constexpr int16_t kPlotTick = 3;
// Traced notch groups: one seam, the traced lines turned into marks.
constexpr int16_t kNotchLinesTurned = 1;
constexpr int16_t kNotchOneSeam = 1;
// The menu bar's modes the trace screen asks for.
constexpr int16_t kMenuBarAttachNext = 1;   // what the trace mode calls attach
constexpr int16_t kMenuBarAttachAgain = 3;  // the bar that was attached before

digitize::DigitizerServices ServicesMake() {
  digitize::DigitizerServices s;
  s.grainLineMake = [](store::ValueHandle a, store::ValueHandle b) {
    return editing::GrainLineMake(kGrainFree, kGrainBarbsBothEnds, 1, a, b, store::ValueEmpty());
  };
  s.plotTick = [] { plot::PlotSpoolControl(kPlotTick); };
  s.varPanel = [](int16_t code) { macros::VarPanelDraw(code); };
  return s;
}

digitize::ImageTraceShellServices TraceServicesMake() {
  digitize::ImageTraceShellServices s;
  s.menuBar = [](int16_t mode) {
    // Attaching again shows the bar that was attached before.
    return MenuBarBuild(mode == kMenuBarAttachNext ? kMenuBarAttachAgain : mode);
  };
  s.command = [](int16_t* page, int16_t* group, int16_t* item) {
    const CommandTriple& t = RunningCommand().triple;
    *page = t.page;
    *group = t.group;
    *item = t.item;
  };
  s.grainLineMake = [](store::ValueHandle a, store::ValueHandle b) {
    return editing::GrainLineMake(kGrainFree, kGrainBarbsBothEnds, 1, a, b, store::ValueEmpty());
  };
  s.notchQuickCreate = [](store::ValueHandle chain, store::ValueHandle starts,
                          store::ValueHandle forward, store::ValueHandle backward) {
    return notches::NotchQuickCreate(kNotchLinesTurned, kNotchOneSeam, &chain, &starts, &forward,
                                     &backward);
  };
  s.sizeUsageLower = [](int16_t workFile, int16_t size, int32_t limit) {
    constexpr int16_t kCountOneLess = 2;
    // The count stops at its floor, so the loop ends either way.
    int32_t before = SizeUsageGet(workFile, size);
    while (before > limit) {
      SizeUsageCount(kCountOneLess, workFile, size);
      const int32_t now = SizeUsageGet(workFile, size);
      if (now >= before) break;
      before = now;
    }
  };
  return s;
}

}  // namespace

void DigitizerHooksRegister(bool on) {
  digitize::DigitizerServicesSet(on ? ServicesMake() : digitize::DigitizerServices{});
  digitize::ImageTraceShellServicesSet(on ? TraceServicesMake()
                                          : digitize::ImageTraceShellServices{});
  digitize::ImageTraceHandlersRegister(on);
  // The outside program that fills the tablet's record mailbox finds it in
  // the runtime folder, with the main window's handle.
  digitize::DigitizerMailbox().window = on ? static_cast<intptr_t>(MainWindowHandle()) : 0;
  digitize::DigitizerMailboxShare(on);
}

}  // namespace shell
