// Stand-in for the plot auto-arrange form, until it is built: it says it is
// not available yet and reports nothing chosen.
#include <cstdint>

#include "dexlan/dexlan.h"
#include "platform/ui/dialogs.h"

extern "C" {

int32_t PlotArrangeDlg() {
  namespace ui = platform::ui;
  ui::MessageBoxShow(0, "The plot auto-arrange form is not available yet.", "Plot Arrangement",
                     ui::MB_OK | ui::MB_ICONINFORMATION);
  return 1;
}

}  // extern "C"
