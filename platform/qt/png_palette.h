// A PNG file of palette indices written directly through zlib: the pictures
// the exports save by the hundred are a few pen colours on white, and a
// run-length deflate of their index rows costs a fraction of the toolkit's
// general PNG writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::ui::detail {

// Encodes `height` rows of `width` palette indices as a PNG file in the
// first `length` bytes of `out` (grown as needed, kept by the caller).
// `rows` holds each row as a filter byte followed by its `width` indices,
// (width + 1) bytes a row; it is packed in place to 1, 2 or 4 bits a pixel
// when `table` has at most 2, 4 or 16 colours. `table` holds 1 to 256
// opaque colours as 0xAARRGGBB. False when the input is out of range or
// zlib fails.
bool PalettePngEncode(std::vector<uint8_t>& rows, int width, int height, const uint32_t* table,
                      int colours, std::vector<uint8_t>& out, size_t& length);

}  // namespace platform::ui::detail
