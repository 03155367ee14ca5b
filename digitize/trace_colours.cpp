// Colour helpers of the image tracing.
#include "digitize/trace_colours.h"

#include <cstdlib>

namespace digitize {

// Unpacks colour values into channels held in signed 16-bit fields, so that they can be subtracted
// and added without wrapping; the functions taking packed colours split them here first, and the
// fourth byte is ignored.
void RgbSplit(uint32_t colour, RgbTriple* out) {
  out->red = static_cast<int16_t>(colour & 255);
  out->green = static_cast<int16_t>((colour >> 8) & 255);
  out->blue = static_cast<int16_t>((colour >> 16) & 255);
}

int16_t RgbTripleDifference(const RgbTriple& a, const RgbTriple& b) {
  // Black against white gives 3 * 255 = 765, the largest difference for channels of 0 to 255.
  return static_cast<int16_t>(std::abs(b.red - a.red) + std::abs(b.green - a.green) +
                              std::abs(b.blue - a.blue));
}

int16_t RgbDifference(uint32_t c1, uint32_t c2) {
  RgbTriple a, b;
  RgbSplit(c1, &a);
  RgbSplit(c2, &b);
  return RgbTripleDifference(a, b);
}

int16_t RgbTripleSum(const RgbTriple& t) { return static_cast<int16_t>(t.red + t.green + t.blue); }

int16_t RgbChannelSum(uint32_t colour) {
  RgbTriple t;
  RgbSplit(colour, &t);
  return RgbTripleSum(t);
}

int RgbTripleMean(const RgbTriple& t) { return (t.red + t.green + t.blue) / 3; }

}  // namespace digitize
