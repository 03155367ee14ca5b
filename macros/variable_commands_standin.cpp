// Stand-in variable tools; see the header.
#include "macros/variable_commands_standin.h"

#include "store/screen_services.h"

namespace macros {

int16_t VarCornerMatch(int16_t, int16_t, int16_t) {
  store::NotAvailableTell();
  return 1;
}

}  // namespace macros
