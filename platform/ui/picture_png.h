// A picture saved as PNG the quick way, for exports that write many
// pictures in one go (the parts list's piece pictures): a picture of at
// most 256 colours is written with a palette of exactly those colours, one
// byte a pixel, and the file is compressed at a fast level. The pixels read
// back are those PictureSave writes; only the file's bytes differ.
#pragma once

#include <string>

#include "platform/ui/types.h"

namespace platform::ui {

// Saves the picture (a bitmap or a closed metafile) as a PNG file at
// `path`. 0 ok, 1 failure.
int PicturePngSave(Hgdi picture, const std::string& path);

}  // namespace platform::ui
