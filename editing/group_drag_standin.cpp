// Stand-in group drags and links; see the header.
#include "editing/group_drag_standin.h"

#include "store/screen_services.h"

namespace editing {

int16_t DragGroupRun(int16_t) {
  store::NotAvailableTell();
  return 1;
}

int16_t GroupLinksApply(int16_t, store::ValueHandle) {
  store::NotAvailableTell();
  return 1;
}

int16_t GroupFileAccess(int16_t, int16_t, const float*) { return 1; }

}  // namespace editing
