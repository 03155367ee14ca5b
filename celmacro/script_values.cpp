// Reading the value forms of the script.
#include "celmacro/script_values.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "platform/encoding.h"
#include "platform/paths.h"

namespace celmacro {

namespace {

// Index: red, green, blue.
constexpr int32_t kPalette[kPaletteSize] = {
    0x000000,  // 0 black
    0x000080,  // 1 blue
    0x008000,  // 2 green
    0x008080,  // 3 cyan
    0x800000,  // 4 red
    0x800080,  // 5 magenta
    0x808000,  // 6 dark yellow
    0xC0C0C0,  // 7 light grey
    0x808080,  // 8 dark grey
    0x0000FF,  // 9 light blue
    0x00FF00,  // 10 light green
    0x00FFFF,  // 11 light cyan
    0xFF0000,  // 12 light red
    0xFF00FF,  // 13 light magenta
    0xFFFF00,  // 14 yellow
    0xFFFFFF,  // 15 white
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The text is compared, not its number, so "00", "0.0" and " 0" all count as on.
bool SwitchValue(std::string_view value) { return value != "0"; }

// Checks the form by hand first and converts afterwards; on false, out is left untouched.
bool DecimalRead(std::string_view text, double* out) {
  size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  std::string_view t = text.substr(b, e - b);
  size_t i = 0;
  bool negative = false;
  // The sign is taken off here because from_chars does not accept a leading plus; it is applied
  // again to the result.
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  const size_t start = i;
  size_t digits = 0;
  while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
  }
  // Digits on either side of the point will do: ".5" and "5." pass, while "." and "-" fail.
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t exponentDigits = 0;
    while (i < t.size() && IsDigit(t[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  // Leftover characters reject the whole text, such as the "x10" of "0x10" or the second number in
  // "1 2".
  if (i != t.size()) return false;
  double v = 0;
  const auto [end, error] = std::from_chars(t.data() + start, t.data() + t.size(), v);
  if (error != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return false;
  *out = negative ? -v : v;
  return true;
}

bool IntegerValue(std::string_view value, int16_t* out) {
  double v = 0;
  if (!DecimalRead(value, &v)) return false;
  const double r = std::nearbyint(v);  // the default rounding: halves to even
  // The range is tested after rounding and before the cast: 32767.4 becomes 32767 and passes,
  // 32767.5 becomes 32768 and fails, and -32768.5 becomes -32768 and passes.
  if (r < -32768.0 || r > 32767.0) return false;
  *out = static_cast<int16_t>(r);
  return true;
}

bool NumberValue(std::string_view value, float* out) {
  double v = 0;
  if (!DecimalRead(value, &v)) return false;
  // Tested before the cast, since converting a double beyond the float range is undefined.
  if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) return false;
  *out = static_cast<float>(v);
  return true;
}

// An index outside the palette gives 0, which is black; ColourValue reports it as false instead.
int32_t PaletteColour(int index) {
  return index >= 0 && index < kPaletteSize ? kPalette[index] : 0;
}

bool ColourValue(std::string_view value, int32_t* rgb) {
  int16_t index = 0;
  // Fractions are rounded before the index is tested: "2.5" selects 2, while "15.5" becomes 16 and
  // is refused.
  if (!IntegerValue(value, &index) || index < 0 || index >= kPaletteSize) return false;
  *rgb = kPalette[index];
  return true;
}

std::string NativePathOf(const std::string& utf8) {
  std::string cp932;
  // Turns the text back into CP932, the form in which the path conversion takes it.
  platform::Utf8ToCp932(utf8, &cp932);
  return platform::NativePath(cp932);
}

}  // namespace celmacro
