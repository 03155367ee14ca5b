// See edit_operations_standin.h: every operation says that it is not
// available yet and answers as when cancelled.
#include "editing/edit_operations_standin.h"

#include "store/screen_services.h"

namespace editing {

namespace {
int16_t Cancelled() {
  store::NotAvailableTell();
  return EditOperationsStandinAnswer();
}
using V = store::ValueHandle;
}  // namespace

int16_t& EditOperationsStandinAnswer() {
  static int16_t answer = 1;
  return answer;
}

int16_t GradedOffsetRun(V) { return Cancelled(); }
int16_t PointsCoordGradeRun(int16_t, V) { return Cancelled(); }
int16_t CrossingSpacingRun(V, V) { return Cancelled(); }

}  // namespace editing
