// Stand-in for the macro display as start-up resets it, held here until the
// macros are built: there is nothing to reset.
#pragma once

#include <cstdint>

namespace macros {

// 0 resets the macro display at start-up. 0.
int16_t MacroDisplayCommands(int16_t mode);

}  // namespace macros
