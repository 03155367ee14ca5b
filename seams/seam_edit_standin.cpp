// See seam_edit_standin.h.
#include "seams/seam_edit_standin.h"

#include "store/screen_services.h"

namespace seams {

// Neither argument is read, so no record is brought in step.
int16_t SeamRecordsEditSync(int16_t, store::ValueHandle) {
  store::NotAvailableTell();
  return 1;
}

}  // namespace seams
