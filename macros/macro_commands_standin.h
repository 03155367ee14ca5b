// Stand-in for the rest of the macro page's commands: the macro command set
// (point, symbol, matching-point and pick-position commands, confirmation,
// forgetting in a box), the jumps and labels, the
// combination patterns, the construction commands, the user dialogs and
// the element-name mode. Each tells the user that it is not available yet.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace macros {

// 1 (finished), after telling the user.
int16_t MacroCommandSetRun(int16_t group, int16_t item, const store::ValueHandle* values,
                           int16_t count);

}  // namespace macros
