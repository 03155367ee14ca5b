// The settings of the dimension commands: arrow size, the gaps of the two
// extension lines, text height, the length below which the arrows go
// outside, the length limit of the radius dimension, the decimals of the
// value text and a flag. They are kept whole, 30 bytes, in the settings
// file "$$dimen.par" (block 2: 30 one-byte records, little-endian):
//
// | Offset | Width | Field                                      |
// |--------|-------|--------------------------------------------|
// | 0      | float | arrow size                                 |
// | 4      | float | first extension-line gap                   |
// | 8      | float | second extension-line gap                  |
// | 12     | float | text height                                |
// | 16     | float | length below which the arrows go outside   |
// | 20     | float | length limit of dimension type 4           |
// | 24     | float | decimals of the value text (0 to 3)        |
// | 28     | short | flag                                       |
//
// The menu page reads the file at every pass of a dimension command into
// the pass's own settings, hands them to the dimension builder and to the
// settings form, which writes them back.
#pragma once

#include <cstdint>

namespace editing {

inline constexpr int kDimensionSettingsBytes = 30;

struct DimensionSettings {
  float arrowSize = 0;
  float firstGap = 0;
  float secondGap = 0;
  float textHeight = 0;
  float outsideLimit = 0;
  float type4Limit = 0;
  float decimals = 0;
  int16_t flag = 0;
};

// The settings when no file can be read, scaled by the unit factor.
DimensionSettings DimensionSettingsDefaults();
void DimensionSettingsEncode(const DimensionSettings& s, uint8_t out[kDimensionSettingsBytes]);
// A field that is not a finite number takes its default; the decimals are
// kept to 0..3.
DimensionSettings DimensionSettingsDecode(const uint8_t in[kDimensionSettingsBytes]);

// Reads "$$dimen.par" into s: 0 when read, 1 when the file could not be
// read (s then holds the defaults; nothing is written).
int16_t DimensionSettingsRead(DimensionSettings& s);
// Writes s to "$$dimen.par": 0, or 1 when it failed.
int16_t DimensionSettingsWrite(const DimensionSettings& s);

}  // namespace editing
