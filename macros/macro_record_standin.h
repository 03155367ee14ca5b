// The recording of a command's results into the macro being recorded, held
// here until the macro recorder is built.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace macros {

// Appends *value to the recorded macro as a symbol (mode 1 a digitised
// point, 2 a pick or answer, 4 a number, -1 one result, -2 a list of stored
// elements); may replace *value by the one the macro names. 1 when the user
// abandoned the entry. Records nothing yet and counts the calls (0).
int16_t MacroRecordPick(store::ValueHandle* value, int16_t mode);
// Calls since the last reset, and the mode of the last one (tests).
int MacroRecordPickCount();
int16_t MacroRecordPickLastMode();
void MacroRecordReset();

}  // namespace macros
