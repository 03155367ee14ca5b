// The working options of the generic DXF export: the export settings of the
// TIIP and AAMA flavours ("$$tiip_exp.par", "$$aama_exp.par", written by the
// export settings form of the exchange-dialog library, with their defaults
// written here when missing), the colour labels and the notch merge distance
// of the INI file "$$am_grbr.par", and the grading-mismatch record the
// library's mismatch form shows.
#pragma once

#include <cstdint>
#include <string>

namespace exchange {

// The flavour of a generic DXF export.
enum DxfExportFlavour : int16_t {
  kFlavourTiip = 1,
  kFlavourAama = 2,
};

// Modes of ExportSettingsLoad.
enum ExportSettingsMode : int16_t {
  kSettingsQuiet = 0,  // read and apply only
  kSettingsForm = 1,   // then show the settings form and load its answer
};

// The settings files as the form writes them: four floats, one 80-byte text
// record (the prefix in bytes 0..59, the comment key in 60..79), twenty
// shorts; 136 bytes in all.
inline constexpr int kSettingFloatCount = 4;
inline constexpr int kSettingTextBytes = 80;
inline constexpr int kSettingPrefixBytes = 60;
inline constexpr int kSettingCommentKeyBytes = 20;
inline constexpr int kSettingShortCount = 20;

struct DxfExportSetting {
  float floats[kSettingFloatCount] = {};
  char text[kSettingTextBytes] = {};
  int16_t shorts[kSettingShortCount] = {};
};

// The defaults of a flavour, as written when the file is missing.
DxfExportSetting ExportSettingDefaults(int16_t flavour);
// "$$tiip_exp.par" (TIIP) or "$$aama_exp.par" (AAMA), in the current folder.
const char* ExportSettingFileName(int16_t flavour);

// Output units.
enum DxfOutputUnit : int16_t { kOutputMetric = 1, kOutputInch = 2, kOutputEnglish = 3 };
// Receiving systems of the AAMA flavour.
enum DxfTargetMaker : int16_t { kTargetOther = 1, kTargetGerber = 2, kTargetOpti = 3 };

// The working options of the current export.
struct DxfExportOptions {
  float notchLength = 0.5f;
  float notchCheckLength = 0.1f;
  float innerCheckDistance = 0.01f;
  char namePrefix[kSettingPrefixBytes + 1] = {};
  char commentKey[kSettingCommentKeyBytes + 1] = {};
  int16_t outlineOnlyHandling = 1;  // 1 the outer contour also as inner contour, 2 not
  int16_t notchPosition = 1;        // bit 0 outer, bit 1 inner
  int16_t innerLinesOut = 1;        // 1 written, 2 not
  int16_t curveFine = 1;            // 1 fine, 2 rough
  int16_t notchShape = 1;           // 1 from the drawn notch, 2 fixed length
  int16_t pieceNaming = 1;          // 1 area name, 2 numbered, 3 piece text
  int16_t categorySource = 3;       // 1 layer, 2 name, 3 texts
  int16_t outputUnit = kOutputMetric;
  int16_t textOut = 1;         // 1 annotations written, 2 not
  int16_t targetMaker = 1;     // AAMA only
  int16_t gradePlacement = 1;  // TIIP only
  int16_t purpleConversion = 1;
  int16_t gradePointNumber = 1;  // TIIP only
  int16_t forceInnerNotch = 1;   // 1 yes, 2 no
  int16_t notchAngleOut = 1;     // 1 yes, 2 no
  int16_t addPrefix = 2;         // 1 yes, 2 no
  int16_t useInnerText = 0;      // 1 yes, 0 no
  // Every coordinate and length written is divided by it.
  float outputDivisor = 0.1f;
  // The scale and TIIP version of the export information (1 and 1.0 until
  // the export dialog gives others).
  float exportScale = 1.0f;
  float tiipVersion = 1.0f;
};

// The settings clamped into working options; the scale, the TIIP version and
// nothing else are taken from `base`. unitFactor is the drawing unit's
// factor (1 cm, 10 mm, 0.3935... inch).
DxfExportOptions ExportOptionsFrom(int16_t flavour, const DxfExportSetting& setting,
                                   float unitFactor, const DxfExportOptions& base);

// Applies the setting to the options o with the drawing's unit factor (o's
// scale and TIIP version stay), and keeps the fixed notch length for the
// DXF import.
void ExportSettingsApply(int16_t flavour, const DxfExportSetting& setting, DxfExportOptions& o);

// Reads the flavour's settings file (its defaults written first when it
// cannot be read) and applies it to o. With kSettingsForm it then shows the
// settings form at the flavour's tab and, when the form is confirmed, loads
// the file again. 0, or 1 when the form was cancelled or is missing.
int16_t ExportSettingsLoad(int16_t mode, int16_t flavour, DxfExportOptions& o);

// The grading-mismatch record shared with the library's mismatch form: seven
// signed 32-bit integers, 28 bytes. Each export run keeps its own.
struct DxfExportGradeCheck {
  int32_t outerLineMismatches = 0;
  int32_t outerNotchMismatches = 0;
  int32_t innerLineMismatches = 0;
  int32_t innerNotchMismatches = 0;
  int32_t innerLineSetMismatches = 0;
  int32_t partsOption = 0;      // 0 mismatched sizes left out, 1 written
  int32_t innerLineOption = 0;  // 0 none, 1 base size only, 2 not mismatched sizes, 3 all
};
static_assert(sizeof(DxfExportGradeCheck) == 28);

// Colour labels: two letters and a terminator for colours 1..28; only 1..7
// are loaded.
inline constexpr int kLabelColourCount = 28;
inline constexpr int kLabelColoursLoaded = 7;
struct ExportLabels {
  char labels[kLabelColourCount + 1][3] = {};  // [0] unused
  float notchMergeDistance = 0.03f;
};

// The labels and merge distance of the INI file at `path` for unit factor u:
// section "Label" keys "blue" to "white"; section "Noch" key "dist" in
// centimetres, kept between 0.03 and 0.3 and scaled by u.
ExportLabels ExportLabelsRead(const std::string& path, float unitFactor);
// The label of a colour: empty for a colour outside 1..28.
const char* ExportColourLabel(const ExportLabels& labels, int colour);
// The labels of "$$am_grbr.par" in the work folder for the drawing's unit.
ExportLabels ExportLabelsLoad();
// The path of "$$am_grbr.par" in the work folder (native).
std::string ExportProfilePath();

}  // namespace exchange
