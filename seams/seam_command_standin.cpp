// See seam_command_standin.h.
#include "seams/seam_command_standin.h"

#include "store/screen_services.h"

namespace seams {

// Neither argument is read, so every command code gets the same answer.
int16_t SeamCommandRun(int16_t, const store::ValueHandle*) {
  store::NotAvailableTell();
  return 1;
}

}  // namespace seams
