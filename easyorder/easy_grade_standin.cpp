// See easy_grade_standin.h.
#include "easyorder/easy_grade_standin.h"

#include "store/screen_services.h"

namespace easyorder {

namespace {
// Shows the user the notice and answers 1, so a caller sees the command refused.
int16_t NotAvailable() {
  store::NotAvailableTell();
  return 1;
}
}  // namespace

int16_t EasyGradePointEdit() { return NotAvailable(); }

}  // namespace easyorder
