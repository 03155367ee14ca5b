// The clipboard for pictures.
#pragma once

#include "platform/ui/types.h"

namespace platform::ui {

// Puts a bitmap or picture on the clipboard.  0 ok, 1 failure.
int ClipboardPicturePut(Hgdi picture);
// A new bitmap from the clipboard's picture; 0 when it holds none.
Hgdi ClipboardPictureGet();
bool ClipboardHasPicture();

}  // namespace platform::ui
