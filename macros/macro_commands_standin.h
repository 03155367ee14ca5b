// Stand-in for the rest of the macro page's commands: the element-name mode
// (group 18) and any item of the command set that is not built. Each tells
// the user that it is not available yet.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace macros {

// 1 (finished), after telling the user.
int16_t MacroCommandSetRun(int16_t group, int16_t item, const store::ValueHandle* values,
                           int16_t count);

}  // namespace macros
