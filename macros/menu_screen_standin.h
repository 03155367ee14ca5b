// What the menu-screen editor reaches that is not built yet: the user-dialog
// editor (items 20 and 21), the item forms and the arranger (items 12, 13
// and 19) and the change of panels (item 18). Each tells the user that it
// is not available yet.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace macros {

// The user-dialog editor: mode 1 opens it, 0 resets its first-use flag.
int16_t UserDialogEdit(int16_t mode);
int16_t MenuScreenItemGenerate();
int16_t MenuScreenItemModify();
int16_t MenuScreenItemArrange(int16_t action, store::ValueHandle list);
// Item 18: the kind, direction, width and colours of picked panels.
int16_t MenuScreenPanelsChange();

}  // namespace macros
