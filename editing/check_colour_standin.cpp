// See check_colour_standin.h.
#include "editing/check_colour_standin.h"

#include "store/screen_services.h"

namespace editing {

// Ignores the elements passed: modes up to 0 succeed silently, higher ones tell the user.
int16_t TemporaryPlacementRun(int16_t mode, const store::ValueHandle*, int16_t) {
  if (mode <= 0) return 0;
  store::NotAvailableTell();
  return 1;
}

}  // namespace editing
