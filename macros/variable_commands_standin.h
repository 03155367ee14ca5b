// Stand-in for the matching of a corner variable, not built yet.
#pragma once

#include <cstdint>

namespace macros {

// Tells the user it is not available yet and answers 1.
int16_t VarCornerMatch(int16_t size, int16_t list, int16_t index);

}  // namespace macros
