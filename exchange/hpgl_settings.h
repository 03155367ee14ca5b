// The settings of the HPGL import: one 76-byte record kept in
// "$$hpginp.par" in the work folder (element size, the colours of pens 1 to
// 8, the text option, the thinning values, the rotation, the plotter units
// per millimetre, the folder of the last imported file and the
// repeated-pen option), edited on an in-window form.
#pragma once

#include <cstdint>

namespace exchange {

inline constexpr int kHpglSettingBytes = 76;
inline constexpr int kHpglPenColours = 8;
// Bytes of the folder field, and the characters of a folder kept in it.
inline constexpr int kHpglFolderBytes = 30;
inline constexpr int kHpglFolderChars = 20;

// Text option: labels made and relative moves add points, or neither.
inline constexpr int16_t kHpglTextsMade = 1;
inline constexpr int16_t kHpglTextsSkipped = 2;
// Repeated-pen option: a pen selected again ends the import.
inline constexpr int16_t kHpglRepeatedPenGoesOn = 1;
inline constexpr int16_t kHpglRepeatedPenEnds = 2;

struct HpglImportSetting {
  int16_t elementSize = 43;
  int16_t penColours[kHpglPenColours] = {7, 7, 7, 7, 7, 7, 7, 7};
  int16_t textOption = kHpglTextsMade;
  float tolerance = 0.05f;
  float segmentMax = 10.0f;
  float smoothAngle = 5.0f;   // degrees
  float cornerAngle = 15.0f;  // degrees
  float rotation = 0.0f;      // degrees counter-clockwise
  float unitsPerMm = 40.0f;
  char folder[kHpglFolderBytes] = "a:\\";
  int16_t repeatedPen = kHpglRepeatedPenGoesOn;
};

void HpglSettingEncode(const HpglImportSetting& s, uint8_t* bytes);
HpglImportSetting HpglSettingDecode(const uint8_t* bytes);

// The modes of HpglImportSettings.
enum HpglSettingsMode : int16_t {
  kHpglSettingsShow = 0,         // the form, then applied and saved
  kHpglSettingsFolderGet = 1,    // the folder into text (21 bytes)
  kHpglSettingsFolderStore = 2,  // text as the folder, saved
  kHpglSettingsApply = 3,        // applied and saved without the form
};
// 1 when the form was left with its cancel button, else 0.
int16_t HpglImportSettings(int16_t mode, char* text);

// The settings the import works with, as last applied.
const HpglImportSetting& HpglSettingsInForce();

}  // namespace exchange
