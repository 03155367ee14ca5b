// See macro_commands_standin.h.
#include "macros/macro_commands_standin.h"

#include "store/screen_services.h"

namespace macros {

// Tells the user the command is not available and returns 1, whatever the arguments.
int16_t MacroCommandSetRun(int16_t, int16_t, const store::ValueHandle*, int16_t) {
  store::NotAvailableTell();
  return 1;
}

}  // namespace macros
