// Stand-in for the display switch of the macro display commands, held here
// until the macros are built: "$$vmcdsp.par" is not read, and the switch
// reads on, so texts that begin with an opening parenthesis are drawn.
#pragma once

#include <cstdint>

namespace macros {

// 1 while texts that begin with "(" are shown, 0 while they are hidden.
int16_t MacroDisplaySwitch();

}  // namespace macros
