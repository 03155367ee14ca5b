// The digitizer and image-trace commands of the file page, held here until
// the digitizer and image tracing are built.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace digitize {

// Digitizer command item with the collected values (room for 10). Not
// available yet: the user is told so and the answer is 1, as when cancelled.
int16_t DigitizerRun(int16_t item, store::ValueHandle* values);

// Image tracing, items 1 (start) and 2 (end). Not available yet: told, 1.
int16_t ImageTraceRun(int16_t item);

}  // namespace digitize
