// Stand-in for the calculator of the pattern-variable panel as the main
// window procedure and the panel call it.
#pragma once

#include <cstdint>

namespace macros {

// Mode 2: 1 when the variable calculator took the typed character (never
// yet); mode 3 opens it (nothing yet); mode 1 a click on one of its cells;
// mode 0 resets it. Returns 0 otherwise.
int16_t VarCalcRun(int16_t mode, int16_t character, int16_t unused);

}  // namespace macros
