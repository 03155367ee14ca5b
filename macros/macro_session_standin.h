// Stand-in for the macro display and buffers as start-up and shut-down reset
// them, held here until the macros are built: there is nothing to reset.
#pragma once

#include <cstdint>

namespace macros {

// 0 resets the macro display at start-up. 0.
int16_t MacroDisplayCommands(int16_t mode);
// Resets the pattern-variable tables (start-up).
void VarTablesReset();

}  // namespace macros
