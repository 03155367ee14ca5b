// See ruler_command_standin.h.
#include "display/ruler_command_standin.h"

#include "store/screen_services.h"

namespace display {

// The mode is ignored, so each call gives the same notice and answer.
int16_t RulerCommand(int16_t) {
  store::NotAvailableTell();
  return 1;
}

}  // namespace display
