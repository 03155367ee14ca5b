// The calculator the number step and the entry box open over the main
// window: the user works a sum out and hands its result to the field that
// asked for it.
#pragma once

#include <cstdint>

#include "platform/ui/types.h"

namespace quarnel {

// Opens the calculator over owner with title (CP932) as its caption, showing
// start. 1 with *result set when the user takes a result; 0 when the user
// cancels it (or it cannot be shown), *result then left as it was.
int16_t DllCalculator(platform::ui::Hwnd owner, const char* title, double start, double* result);

}  // namespace quarnel
