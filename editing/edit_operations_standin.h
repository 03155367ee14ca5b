// The editing operations that the editing and design pages hand whole
// commands to, held here until pattern editing is built. None of them
// changes anything yet: each tells the user that the command is not
// available yet and answers as the real operation does when the user
// cancels it (1, an empty value, or a failed check).
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace editing {

// The answer the operations below give (1 unless a test sets another, so
// that the pages' handling of each answer can be tested); each still says
// that it is not available.
int16_t& EditOperationsStandinAnswer();

// The group transform of graded pieces.
int16_t GradedOffsetRun(store::ValueHandle list);
// Coordinate grading of picked points.
int16_t PointsCoordGradeRun(int16_t mode, store::ValueHandle list);
// Spaces elements at their crossings.
int16_t CrossingSpacingRun(store::ValueHandle list1, store::ValueHandle list2);

}  // namespace editing
