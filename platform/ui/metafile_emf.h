// The enhanced metafile (EMF, the published Windows picture format) of what
// a metafile context has drawn: one record per drawing call, with the pen,
// brush and text colour each call was made with. One picture unit is one
// hundredth of a millimetre of the picture's frame.
#pragma once

#include <string>

#include "platform/ui/types.h"

namespace platform::ui {

// The bytes of the metafile of the context's calls so far (lines,
// polylines, polygons, rectangles, fills, ellipses, arcs, pies, Bézier runs,
// pixels and texts; bitmaps and pictures drawn into it are left out); empty
// for anything but an open metafile context.
std::string MetafileEmfBytes(Hdc dc);

// Puts a picture on the clipboard both as the enhanced metafile `emf`
// ("image/x-emf") and as a PNG image. 0 ok, 1 failure.
int ClipboardEmfPut(const std::string& emf, Hgdi picture);
// The enhanced metafile the clipboard holds; empty when none.
std::string ClipboardEmfGet();

}  // namespace platform::ui
