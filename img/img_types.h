// The window-system types in the signatures of the image library's classes,
// under the names the photo digitizer family's code uses.  They are the
// platform layer's own handles and rectangle, so a device context or bitmap
// made by a program means the same inside the library (the layer is one
// shared library per process).
#pragma once

#include "platform/ui/types.h"

// A rectangle in pixels: left and top inclusive, right and bottom exclusive.
using RECT = platform::ui::Rect;
// A device context of the platform layer (0 = none).
using HDC = platform::ui::Hdc;
// A bitmap of the platform layer (0 = none).
using HBITMAP = platform::ui::Hgdi;
