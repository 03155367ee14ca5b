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

int16_t JointDartInsert(V, V, float, V) { return Cancelled(); }
int16_t DartFinishMake(int16_t, const V*, int16_t, int16_t) { return Cancelled(); }

}  // namespace editing
