// See check_sheet_seam_standin.h.
#include "grading/check_sheet_seam_standin.h"

#include "store/screen_services.h"

namespace grading {

// Shows a notice through the screen services and always returns 0.
int16_t CheckSheetSeamRun() {
  store::NotAvailableTell();
  return 0;
}

}  // namespace grading
