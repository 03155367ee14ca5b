// A small modal calculator: digits, the four operations, sign, clear and
// take. It waits in the one wait loop like every dialog; under a script its
// answer comes from a "dialog" record (a number, or "cancel") and is logged.
#pragma once

#include <string>

#include "platform/ui/types.h"

namespace platform::ui {

// 0 with *value set to the result the user took; -1 cancelled (*value
// unchanged). title is CP932; start is the number first shown.
int CalculatorDialog(Hwnd owner, const std::string& title, double start, double* value);

}  // namespace platform::ui
