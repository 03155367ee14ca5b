// What the menu-screen editor reaches that is not built yet: the user-dialog
// editor (items 20 and 21). It tells the user that it is not available yet.
#pragma once

#include <cstdint>

namespace macros {

// The user-dialog editor: mode 1 opens it, 0 resets its first-use flag.
int16_t UserDialogEdit(int16_t mode);

}  // namespace macros
