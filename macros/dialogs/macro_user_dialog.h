// User dialogs from the macro page: a dialog opened beside a single view
// and drawn there, run with the values it was left with, bound unseen, and
// closed again.
#pragma once

#include <cstdint>
#include <string>

#include "store/values/value_heap.h"

namespace macros {

enum MacroUserDialogMode : int16_t {
  kUserDialogClose = -1,
  kUserDialogOpen = 0,  // name, then "x" or "y" and a ratio ("x0.5" when none)
  kUserDialogRunIt = 1,
  kUserDialogDraw = 2,
  kUserDialogTest = 3,
};
// 0 done, 1 not done (open: already open, no name, a split that is not "x"
// or "y", a definition that cannot be read; test: the dialog could not be
// bound).
int16_t MacroUserDialogControl(int16_t mode, const store::ValueHandle* values, int16_t count);

// The ratio of a split text: "x0.5" -> 'x', 0.5; kept to 0.1 to 1.
// False for a first letter other than x or y.
bool UserDialogSplitRead(const std::string& text, char& axis, float& ratio);

// Whether a dialog is open beside the view.
bool MacroUserDialogOpen();

}  // namespace macros
