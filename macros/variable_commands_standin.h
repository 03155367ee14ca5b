// Stand-in for the pattern-variable commands of the system page and the
// saved run state of a paused macro, held here until the macro facility and
// the pattern variables are built.
#pragma once

#include <cstdint>

namespace macros {

// The variable commands of page 0 group 15: nothing is edited yet; 1.
int16_t VarSpecEdit(int16_t item);
int16_t VarAutoInput();

// Calls of the two commands since the reset (tests).
int VariableCommandCalls();
void VariableCommandsStandinReset();

}  // namespace macros
