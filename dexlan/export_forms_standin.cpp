// Stand-ins for the export settings form and the plot auto-arrange form,
// until those forms are built: both say they are not available yet and
// report nothing chosen.
#include <cstdint>

#include "dexlan/dexlan.h"
#include "platform/ui/dialogs.h"

extern "C" {

int32_t DXFExpSetting(int32_t) {
  namespace ui = platform::ui;
  ui::MessageBoxShow(0, "The export settings form is not available yet.", "Export Settings",
                     ui::MB_OK | ui::MB_ICONINFORMATION);
  return 1;
}

int32_t PlotArrangeDlg() {
  namespace ui = platform::ui;
  ui::MessageBoxShow(0, "The plot auto-arrange form is not available yet.", "Plot Arrangement",
                     ui::MB_OK | ui::MB_ICONINFORMATION);
  return 1;
}

}  // extern "C"
