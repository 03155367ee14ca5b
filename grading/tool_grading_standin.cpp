// See tool_grading_standin.h.
#include "grading/tool_grading_standin.h"

#include "store/screen_services.h"

namespace grading {

namespace {
int16_t Cancelled() {
  store::NotAvailableTell();
  return 1;
}
}  // namespace

// The kind is unnamed because it plays no part: each value gives the same answer.
int16_t GradedPairOperation(int16_t) { return Cancelled(); }

}  // namespace grading
