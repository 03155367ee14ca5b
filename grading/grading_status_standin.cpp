// Stand-in grading status panel; see the header.
#include "grading/grading_status_standin.h"

#include "store/screen_services.h"

namespace grading {

int16_t GradingStatusClick(const int16_t*) { return 1; }
int16_t GradingStatusDisplay(int16_t) { return 0; }
int16_t GradingStatusCommand(int16_t, int16_t) {
  store::NotAvailableTell();
  return 1;
}

}  // namespace grading
