// The grading-point list of a value label, held here until grading is
// built: no record is read or written, so a point cannot be inserted into a
// value label yet.
#pragma once

#include <cstdint>

namespace grading {

// Most points a value label's grading-point list holds.
inline constexpr int kGradingPointsMax = 15;

// Mode 6 inserts a point into the grading-point list of the label element
// before segment index `index`, renumbering the records behind it. Not
// available yet: tells the user so and answers 1 (nothing inserted).
int16_t GradingRecordAccess(int16_t mode, int16_t element, int16_t index);

}  // namespace grading
