// The area measure is not built: it tells the user so and reports that
// nothing was measured.
#include "editing/info_measures_standin.h"

#include "store/screen_services.h"

namespace editing {

float AreaShowRun(store::ValueHandle) {
  store::NotAvailableTell();
  return -1.0f;
}

}  // namespace editing
