// Byte, text and number helpers: 1-based copy, compare, search and fill, the
// fixed-width text operations, number <-> text for fixed-width fields, bit
// fields in short arrays and blank trimming of Shift-JIS texts.
#include "store/files/bytes.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstddef>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <vector>

#include "platform/encoding.h"

namespace store {

namespace {

const unsigned char* At(const void* buffer, int32_t position) {
  return static_cast<const unsigned char*>(buffer) + (position - 1);
}

unsigned char* At(void* buffer, int32_t position) {
  return static_cast<unsigned char*>(buffer) + (position - 1);
}

int16_t Compare(int32_t count, const void* a, int32_t posA, const void* b, int32_t posB) {
  if (count <= 0) return 0;
  int c = std::memcmp(At(a, posA), At(b, posB), static_cast<size_t>(count));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int32_t Find(const void* buffer, uint16_t n, const void* key, int32_t keyPos, uint16_t width) {
  if (n == 0) return 0;
  if (width == 0) return 1;
  const unsigned char* k = At(key, keyPos);
  const unsigned char* base = static_cast<const unsigned char*>(buffer);
  // Jump from one candidate first byte to the next instead of comparing the
  // whole key at every start position.
  for (int32_t i = 1; i <= n;) {
    const void* hit = std::memchr(base + (i - 1), k[0], static_cast<size_t>(n - i + 1));
    if (hit == nullptr) return 0;
    i = static_cast<int32_t>(static_cast<const unsigned char*>(hit) - base) + 1;
    if (std::memcmp(base + (i - 1), k, width) == 0) return i;
    ++i;
  }
  return 0;
}

}  // namespace

void BytesCopyAt(uint16_t count, const void* source, int16_t sourcePos, void* dest,
                 int16_t destPos) {
  if (count == 0) return;
  std::memmove(At(dest, destPos), At(source, sourcePos), count);
}

int16_t BytesCompareAt(int16_t count, const void* a, int16_t posA, const void* b, int16_t posB,
                       int16_t* result) {
  int16_t r = Compare(count, a, posA, b, posB);
  *result = r;
  return r;
}

void BytesFindAt(const void* buffer, uint16_t n, const void* key, int16_t keyPos, uint16_t width,
                 int16_t* position) {
  *position = static_cast<int16_t>(Find(buffer, n, key, keyPos, width));
}

void BytesFill(void* dest, int16_t start, const void* value, int16_t width, uint16_t n) {
  // A width of 0 or less has nothing to write (and would be a wild length).
  if (width <= 0) return;
  for (int32_t k = 0; k < n; ++k) {
    std::memcpy(At(dest, start + k * width), value, static_cast<size_t>(width));
  }
}

void BytesCopyAtInt(int32_t count, const void* source, int32_t sourcePos, void* dest,
                    int32_t destPos) {
  if (count <= 0) return;
  std::memmove(At(dest, destPos), At(source, sourcePos), static_cast<size_t>(count));
}

int16_t BytesCompareAtInt(int32_t count, const void* a, int32_t posA, const void* b, int32_t posB,
                          int16_t* result) {
  int16_t r = Compare(count, a, posA, b, posB);
  *result = r;
  return r;
}

void BytesFindAtInt(const void* buffer, uint16_t n, const void* key, int32_t keyPos, uint16_t width,
                    int32_t* position) {
  *position = Find(buffer, n, key, keyPos, width);
}

void BytesFillInt(void* dest, int32_t start, const void* value, int32_t width, uint16_t n) {
  if (width <= 0) return;
  const size_t bytes = static_cast<uint16_t>(width);
  if (bytes == 0) return;
  for (int64_t k = 0; k < n; ++k) {
    std::memcpy(At(dest, static_cast<int32_t>(start + k * width)), value, bytes);
  }
}

int16_t TextBlankLength(const void* text, int16_t n) {
  const unsigned char* t = static_cast<const unsigned char*>(text);
  int16_t i = 0;
  while (i < n && t[i] != ' ' && t[i] != '\0') ++i;
  return i;
}

int16_t TextBlankCompare(const void* a, const void* b, int16_t n) {
  int16_t la = TextBlankLength(a, n);
  int16_t lb = TextBlankLength(b, n);
  if (la != lb) return 1;
  return Compare(la, a, 1, b, 1);
}

int16_t TextAppendAt(void* dest, int16_t* length, const void* source, int16_t n) {
  if (n > 0) std::memmove(At(dest, *length + 1), source, static_cast<size_t>(n));
  *length = static_cast<int16_t>(*length + n);
  return 0;
}

int16_t NumberToText(float value, float scale, void* text, int16_t* length) {
  *length = 0;
  // The printed field is 10 wide; a larger number prints longer, so print into
  // room enough for any float and keep only the first 10 characters.
  char printed[64];
  if (scale >= 0) {
    float product = value * scale;
    long whole = 0;
    if (std::isfinite(product)) {
      double t = std::trunc(static_cast<double>(product));
      if (t > 2147483647.0) t = 2147483647.0;
      if (t < -2147483648.0) t = -2147483648.0;
      whole = static_cast<long>(t);
    }
    // The digits alone, as "%10ld" would print them behind their padding:
    // plot streams print every coordinate through here.
    const char* end = std::to_chars(printed, printed + sizeof printed, whole).ptr;
    const int16_t len = static_cast<int16_t>(std::min<std::ptrdiff_t>(end - printed, 10));
    std::memcpy(text, printed, static_cast<size_t>(len));
    *length = len;
    return 0;
  } else {
    float product = value * -scale;
    std::snprintf(printed, sizeof printed, "%10.3f", static_cast<double>(product));
  }
  for (int r = 0; r < 10 && printed[r] != '\0'; ++r) {
    if (printed[r] != ' ') {
      size_t tail = std::strlen(printed + r);
      int16_t len = static_cast<int16_t>(10 - r);
      if (tail < static_cast<size_t>(len)) len = static_cast<int16_t>(tail);
      std::memcpy(text, printed + r, static_cast<size_t>(len));
      *length = len;
      break;
    }
  }
  return 0;
}

int16_t TextToNumber(const void* text, int16_t first, int16_t last, int16_t* shortValue,
                     float* value) {
  *shortValue = 0;
  *value = 0.0f;
  const int32_t fieldLength = int32_t{last} - first + 1;
  if (fieldLength < 0 || fieldLength > 20 || first <= 0) return 1;
  char work[21] = {};
  if (fieldLength > 0) std::memcpy(work, At(text, first), static_cast<size_t>(fieldLength));
  // Numbers in fields always use a decimal point, whatever locale the window
  // system has set for the process.
  static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  double d = cLocale ? strtod_l(work, nullptr, cLocale) : std::strtod(work, nullptr);
  float f = static_cast<float>(d);
  *value = f;
  if (std::fabs(f) < 32767.0f) *shortValue = static_cast<int16_t>(std::trunc(f));
  return 0;
}

int16_t BitsGet(const int16_t* bits, int16_t first, int16_t last, int16_t* out) {
  uint16_t packed = 0;
  for (int32_t i = first, k = 0; i <= last; ++i, ++k) {
    uint16_t word = static_cast<uint16_t>(bits[i / 16]);
    if (k < 16 && ((word >> (i % 16)) & 1u)) packed = static_cast<uint16_t>(packed | (1u << k));
  }
  *out = static_cast<int16_t>(packed);
  return 0;
}

int16_t BitsSet(int16_t* bits, int16_t first, int16_t last, int16_t flag) {
  for (int32_t i = first; i <= last; ++i) {
    uint16_t word = static_cast<uint16_t>(bits[i / 16]);
    uint16_t mask = static_cast<uint16_t>(1u << (i % 16));
    word = flag != 0 ? static_cast<uint16_t>(word | mask) : static_cast<uint16_t>(word & ~mask);
    bits[i / 16] = static_cast<int16_t>(word);
  }
  return 0;
}

int16_t TextTrimBlanks(int16_t flags, char* text, int32_t len) {
  if (flags == 0) flags = kTrimHalfWidth | kTrimLeading | kTrimTrailing;
  if ((flags & (kTrimHalfWidth | kTrimFullWidth)) == 0 ||
      (flags & (kTrimLeading | kTrimInside | kTrimTrailing)) == 0) {
    return -2;
  }
  if (text == nullptr || text[0] == '\0') return -3;
  if (len < 1) return -4;

  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  // The text ends at its terminator: blanks in front of a NUL inside the field
  // are trailing blanks like any others.
  const int32_t n = static_cast<int32_t>(strnlen(text, static_cast<size_t>(len)));
  const bool half = (flags & kTrimHalfWidth) != 0;
  const bool full = (flags & kTrimFullWidth) != 0;

  // Width of the character at i: 2 for a lead byte with its trail inside n.
  auto width = [&](int32_t i) { return (i + 1 < n && platform::IsLeadByte(t[i])) ? 2 : 1; };
  auto isBlank = [&](int32_t i, int w) {
    if (w == 1) return half && t[i] == ' ';
    return full && t[i] == 0x81 && t[i + 1] == 0x40;
  };

  int32_t start = 0;
  while (start < n) {
    int w = width(start);
    if (!isBlank(start, w)) break;
    start += w;
  }
  int32_t end = start;
  for (int32_t i = start; i < n;) {
    int w = width(i);
    if (!isBlank(i, w)) end = i + w;
    i += w;
  }

  std::vector<char> result;
  result.reserve(static_cast<size_t>(n));
  if ((flags & kTrimLeading) == 0) result.insert(result.end(), text, text + start);
  for (int32_t i = start; i < end;) {
    int w = width(i);
    if ((flags & kTrimInside) == 0 || !isBlank(i, w))
      result.insert(result.end(), text + i, text + i + w);
    i += w;
  }
  if ((flags & kTrimTrailing) == 0) result.insert(result.end(), text + end, text + n);

  std::memset(text, 0, static_cast<size_t>(len));
  if (!result.empty()) std::memcpy(text, result.data(), result.size());
  return 0;
}

}  // namespace store
