// The memo dialog the drawing page calls, held here until the memo texts are
// built: it answers as the real dialog does when cancelled.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace editing {

// The memo text dialog: 1 or more when a text was entered into *text, below
// 1 when cancelled. No dialog yet (0, *text unchanged).
int16_t MemoEditDialog(store::ValueHandle* text);

}  // namespace editing
