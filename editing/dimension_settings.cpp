// The dimension settings and their file; see the header.
#include "editing/dimension_settings.h"

#include <algorithm>
#include <cmath>

#include "store/environment_settings.h"
#include "store/le_codec.h"
#include "store/par_file.h"

namespace editing {

namespace {

// Keeps one shared set of dimension settings and moves it between memory and a parameter file as a
// fixed byte record. Reading fills the shared copy from the decoded record or, when the file call
// fails, from defaults scaled by the current unit; writing encodes that copy. Callers change the
// settings through the reference the accessor hands out, and nothing reaches the file until the
// write is called.
DimensionSettings g_current;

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
  s.decimals = 2.0f;
  s.flag = 1;
  return s;
}

void DimensionSettingsEncode(const DimensionSettings& s, uint8_t out[kDimensionSettingsBytes]) {
  const float fields[7] = {s.arrowSize,    s.firstGap,   s.secondGap, s.textHeight,
                           s.outsideLimit, s.type4Limit, s.decimals};
  // Seven floats fill bytes 0 to 27, four each, so the flag starts at byte 28; the decoder reads
  // the same offsets, and a change of order here must be made there too.
  for (int i = 0; i < 7; ++i) store::LeFloatPut(out + 4 * i, fields[i]);
  store::LeShortPut(out + 28, s.flag);
}

DimensionSettings DimensionSettingsDecode(const uint8_t in[kDimensionSettingsBytes]) {
  const DimensionSettings d = DimensionSettingsDefaults();
  DimensionSettings s;
  s.arrowSize = Finite(store::LeFloatGet(in), d.arrowSize);
  s.firstGap = Finite(store::LeFloatGet(in + 4), d.firstGap);
  s.secondGap = Finite(store::LeFloatGet(in + 8), d.secondGap);
  s.textHeight = Finite(store::LeFloatGet(in + 12), d.textHeight);
  s.outsideLimit = Finite(store::LeFloatGet(in + 16), d.outsideLimit);
  s.type4Limit = Finite(store::LeFloatGet(in + 20), d.type4Limit);
  // Finite comes first because clamping lets a NaN through: a stored NaN becomes the default 2, a
  // stored 7 becomes 3.
  s.decimals = std::clamp(Finite(store::LeFloatGet(in + 24), d.decimals), 0.0f, 3.0f);
  s.flag = store::LeShortGet(in + 28);
  return s;
}

int16_t DimensionSettingsRead() {
  char path[store::kPathMax] = {};
  SettingsPath(path);
  uint8_t bytes[kDimensionSettingsBytes] = {};
  if (store::ParFileReadWrite(1, path, nullptr, 0, bytes, kDimensionSettingsBytes, 1, nullptr, 0) !=
      0) {
    g_current = DimensionSettingsDefaults();
    return 1;
  }
  g_current = DimensionSettingsDecode(bytes);
  return 0;
}

int16_t DimensionSettingsWrite() {
  char path[store::kPathMax] = {};
  SettingsPath(path);
  uint8_t bytes[kDimensionSettingsBytes] = {};
  DimensionSettingsEncode(g_current, bytes);
  return store::ParFileReadWrite(2, path, nullptr, 0, bytes, kDimensionSettingsBytes, 1, nullptr,
                                 0);
}

DimensionSettings& DimensionSettingsCurrent() { return g_current; }

}  // namespace editing
