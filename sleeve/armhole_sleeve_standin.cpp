// See armhole_sleeve_standin.h.
#include "sleeve/armhole_sleeve_standin.h"

#include "store/screen_services.h"

namespace sleeve {

int16_t ArmholeSleeveCommand(int16_t, int16_t, int16_t, const store::ValueHandle*) {
  store::NotAvailableTell();
  return 1;
}

}  // namespace sleeve
