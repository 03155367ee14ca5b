// The area and chain-span measures are not built: each tells the
// user so and reports that nothing was measured.
#include "editing/info_measures_standin.h"

#include "store/screen_services.h"

namespace editing {

float AreaShowRun(store::ValueHandle) {
  store::NotAvailableTell();
  return -1.0f;
}

float ChainSpanLengthMeasure(store::ValueHandle, store::ValueHandle, store::ValueHandle,
                             store::ValueHandle) {
  store::NotAvailableTell();
  return -1.0f;
}

}  // namespace editing
