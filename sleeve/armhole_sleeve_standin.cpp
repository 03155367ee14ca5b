// See armhole_sleeve_standin.h.
#include "sleeve/armhole_sleeve_standin.h"

#include "store/screen_services.h"

namespace sleeve {

// Ignores the item number, so both screens get the same notice.
int16_t SleeveToolRun(int16_t) {
  store::NotAvailableTell();
  return 1;
}

}  // namespace sleeve
