// The bitmap half of the outside library Quarnel that the skin uses: load a
// BMP file, paint it stretched into a rectangle, free it.
#pragma once

#include <cstdint>

#include "platform/ui/types.h"

namespace quarnel {

// A loaded picture; 0 is none.
using ImageHandle = int32_t;

// Loads the picture file at the program path (Windows or native form).
// Returns its handle, or 0 when the file is missing or not a picture.
ImageHandle DllImgBmpLoad(platform::ui::Hwnd window, const char* path);

// Paints the picture stretched into (left, top)-(right, bottom) of the
// device context. The mode and the four trailing numbers are kept for the
// callers' sake and not used. 0, or 1 for an unknown handle.
int16_t DllImgBmpDisplay(platform::ui::Hwnd window, platform::ui::Hdc dc, ImageHandle image,
                         int16_t mode, int16_t left, int16_t top, int16_t right, int16_t bottom,
                         int16_t a, int16_t b, int16_t c, int16_t d);

// Frees the picture; 0, or 1 for an unknown handle.
int16_t DllImgBmpFree(platform::ui::Hwnd window, ImageHandle image);

}  // namespace quarnel
