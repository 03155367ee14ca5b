// The dimension settings and their file; see the header.
#include "editing/dimensions/dimension_settings.h"

#include <algorithm>
#include <cmath>

#include "store/environment/environment_settings.h"
#include "store/files/le_codec.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"

namespace editing {

namespace {

// Keeps the dimension settings as a 30-byte record in a parameter file and turns that record back
// into usable values. Reading fetches the bytes and decodes them; defaults scaled by the unit
// factor replace an unreadable file as a whole, or single float fields that are not finite.
// Encoding and decoding share one field table, so both directions agree on the offsets.
void SettingsPath(char* path) { store::SettingsPathBuild("$$dimen", ".par", path); }

float Finite(float v, float otherwise) { return std::isfinite(v) ? v : otherwise; }

}  // namespace

DimensionSettings DimensionSettingsDefaults() {
  const float unit = store::UnitScale();
  DimensionSettings s;
  s.arrowSize = 1.0f * unit;
  s.firstGap = 0.5f * unit;
  s.secondGap = 0.5f * unit;
  s.textHeight = 1.0f * unit;
  s.outsideLimit = 5.0f * unit;
  s.type4Limit = 30.0f * unit;
  // A count of digits, so unlike the lengths above it is not multiplied by the unit factor: with a
  // factor of 10 the arrow size becomes 10 but the decimals stay 2.
  s.decimals = 2.0f;
  s.flag = 1;
  return s;
}

namespace {

// The 30-byte settings record: seven floats and the flag.
template <typename Io, typename S>
void SettingsFields(Io&& io, S& s) {
  // The offsets are the file format; moving one would misread files already written. The short at
  // 28 ends the record at byte 30.
  io.Float(0, s.arrowSize);
  io.Float(4, s.firstGap);
  io.Float(8, s.secondGap);
  io.Float(12, s.textHeight);
  io.Float(16, s.outsideLimit);
  io.Float(20, s.type4Limit);
  io.Float(24, s.decimals);
  io.Short(28, s.flag);
}

}  // namespace

void DimensionSettingsEncode(const DimensionSettings& s, uint8_t out[kDimensionSettingsBytes]) {
  SettingsFields(store::LeFieldWriter{out}, s);
}

DimensionSettings DimensionSettingsDecode(const uint8_t in[kDimensionSettingsBytes]) {
  const DimensionSettings d = DimensionSettingsDefaults();
  DimensionSettings s;
  SettingsFields(store::LeFieldReader{in}, s);
  s.arrowSize = Finite(s.arrowSize, d.arrowSize);
  s.firstGap = Finite(s.firstGap, d.firstGap);
  s.secondGap = Finite(s.secondGap, d.secondGap);
  s.textHeight = Finite(s.textHeight, d.textHeight);
  s.outsideLimit = Finite(s.outsideLimit, d.outsideLimit);
  s.type4Limit = Finite(s.type4Limit, d.type4Limit);
  // The finite test has to come first, because a NaN passes through clamp unchanged. A stored 7
  // becomes 3, -1 becomes 0 and NaN becomes the default 2.
  s.decimals = std::clamp(Finite(s.decimals, d.decimals), 0.0f, 3.0f);
  return s;
}

int16_t DimensionSettingsRead(DimensionSettings& s) {
  char path[store::kPathMax] = {};
  SettingsPath(path);
  uint8_t bytes[kDimensionSettingsBytes] = {};
  if (store::ParFileReadWrite(store::kParRead, path, nullptr, 0, bytes, kDimensionSettingsBytes, 1,
                              nullptr, 0) != 0) {
    s = DimensionSettingsDefaults();
    return 1;
  }
  s = DimensionSettingsDecode(bytes);
  return 0;
}

int16_t DimensionSettingsWrite(const DimensionSettings& s) {
  char path[store::kPathMax] = {};
  SettingsPath(path);
  uint8_t bytes[kDimensionSettingsBytes] = {};
  DimensionSettingsEncode(s, bytes);
  return store::ParFileReadWrite(store::kParWrite, path, nullptr, 0, bytes, kDimensionSettingsBytes,
                                 1, nullptr, 0);
}

}  // namespace editing
