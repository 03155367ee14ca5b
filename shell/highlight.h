// The result stage of commands: the mode in which HighlightListDraw draws,
// stores, passes or drops a list of values, and the drawing of a list in one
// colour.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace shell {

// 0 draw, 1 store as elements, 2 pass on, 3 drop.
int16_t HighlightModeSet(int16_t mode);
int16_t HighlightModeGet();
store::ValueHandle HighlightListDraw(store::ValueHandle value);
// 1 for an empty list, else 0.
int16_t HighlightColourDraw(store::ValueHandle list, int16_t colour);

}  // namespace shell
