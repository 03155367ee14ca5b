// The inputs that editing operations ask for while they run that take more
// than one call of the operations' input (store/operation_input.h): points
// in an input mode and the typed texts of the text commands. Without a
// registered input nothing is asked and the operations end.
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace editing {

// count points asked in the input mode, which stays set afterwards.
store::ValueHandle PointsInModeAsk(const char* prompt, int16_t count, int16_t inputMode);
// The same with the usual input mode (1) set again afterwards.
store::ValueHandle PointsInModeOnce(const char* prompt, int16_t count, int16_t inputMode);

// One point whose rubber line starts at the anchor; empty when none came.
store::ValueHandle DirectionAsk(geometry::PointF anchor, const char* prompt);
// Stores the values as new elements drawn highlighted; they become the
// command's current list. The stored references.
store::ValueHandle ElementsStoreAsCurrent(store::ValueHandle values);

}  // namespace editing
