// Plotting operations of the drawing page not built yet: no region, outline piece, hatch,
// print or metafile is made, every answer says so, and the user is told
// that the command is not available yet.
#include "plot/page_services_standin.h"

#include "store/screen_services.h"

namespace plot {

namespace {
store::ValueHandle NotMade() {
  store::NotAvailableTell();
  return store::ValueEmpty();
}
int16_t NotDone() {
  store::NotAvailableTell();
  return 1;
}
}  // namespace

store::ValueHandle OutlineRegionCombine(store::ValueHandle) { return NotMade(); }
void OutlinePieceBuild(store::ValueHandle) { store::NotAvailableTell(); }

void HatchFolderChoose() { store::NotAvailableTell(); }
store::ValueHandle HatchApplyCommand(store::ValueHandle) { return NotMade(); }
void HatchTableMakeCommand(store::ValueHandle) { store::NotAvailableTell(); }

int16_t PrintBoxArea(store::ValueHandle) { return NotDone(); }
int16_t PrintViewArea() { return NotDone(); }
int16_t PrintPickedArea() { return NotDone(); }

int16_t DrawingEmfExport(int16_t, const char*, const char*, store::ValueHandle, float) {
  return NotDone();
}

}  // namespace plot
