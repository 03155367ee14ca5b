// Enhanced metafiles made by the program: a metafile context of a given
// picture size, whose drawing ends on the clipboard (as the metafile and as
// a PNG picture) or in a file.
#pragma once

#include <cstdint>

#include "platform/ui/types.h"

namespace quarnel {

// A metafile context of width x height picture units at (x, y); 0 when
// none can be made (a side below 1).
platform::ui::Hdc DllImgEmfGetHDC(platform::ui::Hwnd owner, int32_t x, int32_t y, int32_t width,
                                  int32_t height);
// Ends the drawing and puts the picture on the clipboard; the context is
// gone. 0 done, 1 failure.
int16_t DllImgClipboardPutEmf(platform::ui::Hwnd owner, platform::ui::Hdc dc);
// Ends the drawing and writes the metafile to path (a program path): under
// a temporary name beside it, renamed over the old file only once complete,
// so that a failure leaves the old file as it was. The context is gone.
// 0 done, 1 failure.
int16_t DllImgEmfCreate(platform::ui::Hwnd owner, platform::ui::Hdc dc, const char* path);

}  // namespace quarnel
