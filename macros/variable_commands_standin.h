// Stand-in for the variable tools not built yet: the automatic variable
// input and the matching of a corner variable.
#pragma once

#include <cstdint>

namespace macros {

// Each tells the user it is not available yet and answers 1.
int16_t VarAutoInput();
int16_t VarCornerMatch(int16_t size, int16_t list, int16_t index);

}  // namespace macros
