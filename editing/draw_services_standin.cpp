// The memo dialog of the drawing page, not built yet: it tells the user that
// the command is not available yet and answers as when cancelled.
#include "editing/draw_services_standin.h"

#include "store/screen_services.h"

namespace editing {

int16_t MemoEditDialog(store::ValueHandle*) {
  store::NotAvailableTell();
  return 0;
}

}  // namespace editing
