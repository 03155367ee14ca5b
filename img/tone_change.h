// The brightness (intensity) and contrast changes of CImage's correction
// workflow: each a change from -1000 to 1000 applied alike to the blue, green
// and red byte of every pixel through a 256-entry table.  The formulas are
// written out in docs/images.md.
#pragma once

#include <array>

class CPixelArray;

namespace img {

// The strongest change either way.
inline constexpr int kToneChangeLimit = 1000;

using ToneTable = std::array<unsigned char, 256>;

// Intensity: a positive change moves every value towards 255 by change/1000
// of the way (1000 gives white), a negative one towards 0 (-1000 gives
// black); 0 leaves every value.  False for a change outside -1000..1000.
bool IntensityTableMake(int change, ToneTable& table);
// Contrast: a negative change pulls every value towards the middle 128 by
// change/1000 of the way (-1000 gives flat grey); a positive one pushes values
// away from it by the factor 1000 / (1000 - change), clamped to 0..255, and
// 1000 splits at 128 into black and white.  False outside -1000..1000.
bool ContrastTableMake(int change, ToneTable& table);
// Replaces every byte of the array by its table entry.
void ToneTableApply(const ToneTable& table, CPixelArray& pixels);

}  // namespace img
