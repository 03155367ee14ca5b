// Painting picture files (BMP, JPEG, enhanced and Windows metafiles) scaled
// into a destination rectangle and limited to a clip rectangle, for the
// picture elements of the drawing, bitmap files painted into the main
// window and the device drawing.
#pragma once

#include <cstdint>

#include "platform/ui/types.h"

namespace quarnel {

// flagA 1: the clip rectangle limits the painting; 0: it is ignored (the
// whole destination is painted). flagB is accepted for the callers' sake and
// has no effect. Returns 0 when painted, 1 when the file cannot be read.
int16_t DllImgBmpPaint(platform::ui::Hwnd window, platform::ui::Hdc dc, const char* path,
                       const platform::ui::Rect* dest, int16_t flagA, int16_t flagB,
                       platform::ui::Rect clip);
int16_t DllImgJpgPaint(platform::ui::Hwnd window, platform::ui::Hdc dc, const char* path,
                       const platform::ui::Rect* dest, int16_t flagA, int16_t flagB,
                       platform::ui::Rect clip);
// The metafile painters take (1, 0, 0, 1, clip, 100) from every caller: the
// first 1 limits the painting to the clip rectangle like flagA above.
int16_t DllImgEmfPaint(platform::ui::Hwnd window, platform::ui::Hdc dc, const char* path,
                       const platform::ui::Rect* dest, int16_t clipOn, int16_t b, int16_t c,
                       int16_t d, platform::ui::Rect clip, int16_t percent);
int16_t DllImgWmfPaint(platform::ui::Hwnd window, platform::ui::Hdc dc, const char* path,
                       const platform::ui::Rect* dest, int16_t clipOn, int16_t b, int16_t c,
                       int16_t d, platform::ui::Rect clip, int16_t percent);

}  // namespace quarnel
