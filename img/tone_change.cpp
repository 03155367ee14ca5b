// Tables of the intensity and contrast changes: integer formulas rounded half
// away from zero, so the same change always gives the same bytes.
#include "img/tone_change.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "img/pixel_array.h"

namespace img {
namespace {

constexpr int kMiddle = 128;

unsigned char Clamp(double v) {
  return static_cast<unsigned char>(std::clamp<long>(std::lround(v), 0, 255));
}

bool InRange(int change) { return change >= -kToneChangeLimit && change <= kToneChangeLimit; }

}  // namespace

bool IntensityTableMake(int change, ToneTable& table) {
  if (!InRange(change)) return false;
  for (int v = 0; v < 256; ++v) {
    const double room = change >= 0 ? 255 - v : v;  // how far the value can move
    table[static_cast<std::size_t>(v)] = Clamp(v + room * change / kToneChangeLimit);
  }
  return true;
}

bool ContrastTableMake(int change, ToneTable& table) {
  if (!InRange(change)) return false;
  for (int v = 0; v < 256; ++v) {
    unsigned char out = 0;
    if (change == kToneChangeLimit) {
      out = v < kMiddle ? 0 : 255;
    } else {
      const double factor = change < 0 ? (kToneChangeLimit + change) / double{kToneChangeLimit}
                                       : kToneChangeLimit / double(kToneChangeLimit - change);
      out = Clamp(kMiddle + (v - kMiddle) * factor);
    }
    table[static_cast<std::size_t>(v)] = out;
  }
  return true;
}

void ToneTableApply(const ToneTable& table, CPixelArray& pixels) {
  unsigned char* p = pixels.GetPixelPtr();
  if (p == nullptr) return;
  const long size = pixels.GetSize();
  for (long i = 0; i < size; ++i) p[i] = table[p[i]];
}

}  // namespace img
