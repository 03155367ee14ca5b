// See design_operations_standin.h.
#include "drafting/design_operations_standin.h"

#include "store/screen_services.h"

namespace drafting {

namespace {
// The notice goes out first; the 1 then ends the command with nothing changed.
int16_t Cancelled() {
  store::NotAvailableTell();
  return 1;
}
}  // namespace

int16_t DartDragRotateRun() { return Cancelled(); }

}  // namespace drafting
