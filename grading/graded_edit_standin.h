// The grading operations that the editing and design pages hand whole
// commands to, held here until grading editing is built. Each tells the
// user that the command is not available yet and answers 1 (the command
// ends, nothing changed).
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace grading {

int16_t GradedCurveRun(store::ValueHandle list, int16_t n);
int16_t GradedIntersectionRun(store::ValueHandle list1, store::ValueHandle list2);
int16_t GradingModify(int16_t mode, store::ValueHandle list);
int16_t GradedCornerRun(const store::ValueHandle* values);
int16_t GradedTransformRun(int16_t mode, store::ValueHandle list);
int16_t GradedDartFoldRun(const store::ValueHandle* values);
int16_t GradedLengthRun(store::ValueHandle list1, store::ValueHandle list2);
int16_t GradedListRun(int16_t item, store::ValueHandle list1, store::ValueHandle list2);
int16_t GradedPointMoveRun(int16_t item, const store::ValueHandle* values);
// Separating pieces on graded patterns (variants 1 to 5).
int16_t GradedPartSeparate(int16_t variant, int16_t item, const store::ValueHandle* values);

}  // namespace grading
