// No check list yet: the command tells the user and ends.
#include "notches/seam_check_list_standin.h"

#include "store/screen_services.h"

namespace notches {

int16_t SeamCheckListShow() {
  store::NotAvailableTell();
  return 1;
}

}  // namespace notches
