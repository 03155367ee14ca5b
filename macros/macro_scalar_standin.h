// Measured numbers handed to the macro being recorded or played, held here
// until the macro recorder is built.
#pragma once

#include <cstdint>

namespace macros {

// Records value as a scalar argument of the macro being recorded, or stores
// it as the named scalar of the macro line being played. 1 when the user
// abandoned the entry. Records nothing yet and keeps the last value (0).
int16_t MacroScalarArg(float value);
// Calls since the reset and the last value (tests).
int MacroScalarArgCount();
float MacroScalarArgLast();
void MacroScalarArgReset();

}  // namespace macros
