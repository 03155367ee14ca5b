// Colour helpers of the image tracing: a colour value split into its three
// channels, and the sums and differences the tracing compares pixels by.
#pragma once

#include <cstdint>

namespace digitize {

// Red, green and blue, 0 to 255 each.
struct RgbTriple {
  int16_t red = 0;
  int16_t green = 0;
  int16_t blue = 0;
};

// Red from the lowest byte of the colour value, green from the next, blue
// from the third.
void RgbSplit(uint32_t colour, RgbTriple* out);
// Sum of the channels' absolute differences.
int16_t RgbTripleDifference(const RgbTriple& a, const RgbTriple& b);
int16_t RgbDifference(uint32_t c1, uint32_t c2);
int16_t RgbTripleSum(const RgbTriple& t);
int16_t RgbChannelSum(uint32_t colour);
// (red + green + blue) / 3, truncated.
int RgbTripleMean(const RgbTriple& t);

}  // namespace digitize
