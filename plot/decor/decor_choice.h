// The choice of a decorative line for picked elements (the decorative-line
// selection of the library, with its folder loop) and the check of a typed
// decorative line style.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace plot {

// The decorative-line selection: the chosen register number (the caller
// takes 101 to 255 as the new line style), or 1 when nothing was chosen.
// The chosen start position becomes the one new decorative lines are given
// (store::DrawDecorSubStyle); *width receives the width the selection left
// (0 to 255, else 0).
int16_t DecorLineFolderChoose(int16_t* width);

// The decorative-line id of the value when it is 101 to 255 and its
// register file exists in the decorative-line folder; otherwise 0, with
// "fringe1" shown for an id 101 to 255 without a register file. A picked
// element gives its line style (the first of a list), a number itself.
int16_t DecorLineCheck(store::ValueHandle v);

// A start position as the drawing takes it: 1 centre, 2 left, 3 right; any
// other value is 1.
int16_t DecorKindClamp(int16_t position);

}  // namespace plot
