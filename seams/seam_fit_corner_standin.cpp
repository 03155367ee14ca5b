// See seam_fit_corner_standin.h.
#include "seams/seam_fit_corner_standin.h"

#include "store/screen_services.h"

namespace seams {

// The arguments go unused, so each corner type gets the same answer.
int16_t SeamFitCornerApply(int16_t, float, float) {
  store::NotAvailableTell();
  return 1;
}

}  // namespace seams
