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

int16_t GradedCurveRun(V, int16_t) { return Cancelled(); }
int16_t GradedIntersectionRun(V, V) { return Cancelled(); }
int16_t GradingModify(int16_t, V) { return Cancelled(); }
int16_t GradedCornerRun(const V*) { return Cancelled(); }
int16_t GradedTransformRun(int16_t, V) { return Cancelled(); }
int16_t GradedDartFoldRun(const V*) { return Cancelled(); }
int16_t GradedLengthRun(V, V) { return Cancelled(); }
int16_t GradedListRun(int16_t, V, V) { return Cancelled(); }
int16_t GradedPointMoveRun(int16_t, const V*) { return Cancelled(); }
int16_t GradedPartSeparate(int16_t, int16_t, const V*) { return Cancelled(); }

}  // namespace grading
