// See grading_record_standin.h.
#include "grading/grading_record_standin.h"

#include "store/screen_services.h"

namespace grading {

// Ignores mode, element and index: each call tells the user and answers 1.
int16_t GradingRecordAccess(int16_t, int16_t, int16_t) {
  store::NotAvailableTell();
  return 1;
}

}  // namespace grading
