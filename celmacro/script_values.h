// The value forms of the script's options and cell contents: switches,
// 16-bit integers, single-precision numbers, palette colours and decimal
// numbers, all read in the "C" way whatever the user's locale; and the
// files the script names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace celmacro {

// "0" is off; any other value, the empty one included, is on.
bool SwitchValue(std::string_view value);

// A decimal number, blanks allowed around it: an optional sign, digits with
// an optional fraction (or a fraction alone) and an optional exponent.  No
// hexadecimal, infinity or NaN; false also for a number out of the double
// range.
bool DecimalRead(std::string_view text, double* out);

// The number rounded to the nearest integer, halves to the even one; false
// for a text that is not a number or falls outside -32768..32767.
bool IntegerValue(std::string_view value, int16_t* out);

// The number in single precision; false for a text that is not a number or
// one beyond the single-precision range.
bool NumberValue(std::string_view value, float* out);

// The 16-colour palette, by index 0 to 15, as 0xRRGGBB.
inline constexpr int kPaletteSize = 16;
int32_t PaletteColour(int index);
// An integer 0 to 15 taken as a palette index; false for a text that is not
// an integer or an index outside the palette.
bool ColourValue(std::string_view value, int32_t* rgb);

// A file named in the script (UTF-8 here, Windows or native form) as a
// native path: the script's own CP932 text goes through the platform's one
// path conversion.  "" when no native path answers it (a UNC path).
std::string NativePathOf(const std::string& utf8);

}  // namespace celmacro
