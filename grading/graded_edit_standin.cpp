// See graded_edit_standin.h.
#include "grading/graded_edit_standin.h"

#include "store/screen_services.h"

namespace grading {

namespace {
int16_t Cancelled() {
  store::NotAvailableTell();
  return 1;
}
using V = store::ValueHandle;
}  // namespace

// The parameters are unnamed because none is read: every variant, item and values pointer gets the
// same answer.
int16_t GradedPartSeparate(int16_t, int16_t, const V*) { return Cancelled(); }

}  // namespace grading
