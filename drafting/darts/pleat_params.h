// The pleat settings kept in "$$hida.par": the depth pairs of the nine pleat
// choices, the stitch lines and the choice itself. The file is 21 floats
// and 2 shorts, little-endian, with no records:
//   floats 0-5    depth pairs (first, second) of sub-folds 1-3, choices 1-3
//   floats 6-11   the same for choices 4-6
//   floats 12-17  the same for choices 7-9
//   float 18      number of stitch lines (whole part)
//   float 19      offset of the first stitch line along the fold
//   float 20      spacing of the stitch lines
//   short 0       pleat choice 1-9
//   short 1       stitch lines switched off when 1
#pragma once

#include <cstdint>

namespace drafting {

inline constexpr int kPleatFloats = 21;
inline constexpr int kPleatShorts = 2;

struct PleatParams {
  float floats[kPleatFloats] = {};
  int16_t shorts[kPleatShorts] = {0, 1};
};

// Reads the file; 1 when it cannot be read or holds a value that is no
// number, the settings then all depths 0 and stitch lines off.
int16_t PleatParamsRead(PleatParams& p);
// 0 when written.
int16_t PleatParamsWrite(const PleatParams& p);

// What a pleat choice (1-9) folds: the form of its folds, the number of
// sub-folds, the first float of its depth pairs and the number of passes.
struct PleatLayout {
  int16_t form = 0;
  int16_t subFolds = 0;
  int16_t firstDepth = 0;
  int16_t passes = 0;
};
// false for a choice outside 1-9.
bool PleatLayoutOf(int16_t choice, PleatLayout& layout);

}  // namespace drafting
