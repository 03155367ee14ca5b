// Plotting operations of the drawing page not built yet: no outline, hatch,
// print or metafile is made, and every answer says so.
#include "plot/page_services_standin.h"

namespace plot {

store::ValueHandle OutlineCombine(store::ValueHandle) { return store::ValueEmpty(); }
store::ValueHandle OutlineRegionCombine(store::ValueHandle) { return store::ValueEmpty(); }
void OutlinePieceBuild(store::ValueHandle) {}

void HatchFolderChoose() {}
store::ValueHandle HatchApplyCommand(store::ValueHandle) { return store::ValueEmpty(); }
void HatchTableMakeCommand(store::ValueHandle) {}

int16_t PrintBoxArea(store::ValueHandle) { return 1; }
int16_t PrintViewArea() { return 1; }
int16_t PrintPickedArea() { return 1; }

int16_t DrawingEmfExport(int16_t, const char*, const char*, store::ValueHandle, float) { return 1; }

}  // namespace plot
