// Private to the Qt backend: the resolution a picture file states in its
// header.  The toolkit reports a default of 96 dots per inch for a file that
// states none, so the picture functions read the header themselves and can
// tell "unknown" from 96.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform::ui::detail {

// Reads `size` bytes at `offset` into `out`; false when the file ends first.
using ByteReader = std::function<bool(std::uint64_t offset, std::size_t size, unsigned char* out)>;

struct PictureResolution {
  int dpiX = 0;  // dots per inch, 0 = not stated
  int dpiY = 0;
};

// The resolution stated by a BMP (pixels per metre), JPEG (JFIF density,
// else the Exif resolution tags), TIFF (resolution tags and unit) or PNG
// (pHYs) file of `fileSize` bytes, told apart by their first bytes.  Zeros for
// other formats, for a header that states no resolution and for a damaged
// header: every offset and count read from the file is checked against the
// file's size before it is followed.
PictureResolution PictureResolutionRead(const ByteReader& read, std::uint64_t fileSize);

}  // namespace platform::ui::detail
