// The working options of the generic DXF export; see the header.
#include "exchange/export/export_settings.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "exchange/exchange_command.h"
#include "exchange/import/dxf_import_run.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "store/environment/environment_settings.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"
#include "store/screen_services.h"

namespace exchange {

namespace {

// The shorts of the settings file, by their place (1-based in the form).
enum SettingShort : int {
  // The order of these names is the layout of the shorts in the settings file, so none may be
  // moved or removed. Places kShortNine and kShortTen mean different things in the two flavours,
  // and ExportOptionsFrom picks the reading by flavour. kSettingShortCount leaves room for three
  // more after kShortInnerText.
  kShortOutlineOnly = 0,
  kShortNotchPosition,
  kShortInnerLines,
  kShortCurve,
  kShortNotchShape,
  kShortNaming,
  kShortCategory,
  kShortUnit,
  kShortNine,  // TIIP text output, AAMA target maker
  kShortTen,   // TIIP grading placement, AAMA text output
  kShortAamaPurple,
  kShortGradeNumber,
  kShortTiipPurple,
  kShortForceInner,
  kShortNotchAngle,
  kShortAddPrefix,
  kShortInnerText,
};

// A value out of range is replaced, not clamped: with the range 1..3 and the fallback 1, a stored
// 7 becomes 1 and not 3.
int16_t Within(int16_t v, int16_t lo, int16_t hi, int16_t otherwise) {
  return v >= lo && v <= hi ? v : otherwise;
}

// Catches NaN and both infinities. A finite negative number passes, so a caller that needs a lower
// bound must set it itself.
float Finite(float v, float otherwise) { return std::isfinite(v) ? v : otherwise; }

// A text field of the record, cut at its terminator or its end.
void FieldCopy(const char* from, int bytes, char* to) {
  // A field filled to its last byte has no terminator, so the length is bounded by the field. The
  // target needs bytes + 1 characters for the zero added here.
  const size_t n = strnlen(from, static_cast<size_t>(bytes));
  std::memcpy(to, from, n);
  to[n] = 0;
}

std::string SettingPath(int16_t flavour) { return ExportSettingFileName(flavour); }

// Reading and writing share this one call so that both use the same record layout. The result is 0
// on success.
int16_t SettingFileIo(int16_t mode, int16_t flavour, DxfExportSetting* s) {
  const std::string path = SettingPath(flavour);
  return store::ParFileReadWrite(mode, path.c_str(), s->floats, kSettingFloatCount, s->text, 1,
                                 kSettingTextBytes, s->shorts, kSettingShortCount);
}

// Reads the flavour's file; a file that cannot be read gets the defaults.
DxfExportSetting SettingRead(int16_t flavour) {
  DxfExportSetting s = ExportSettingDefaults(flavour);
  if (SettingFileIo(store::kParRead, flavour, &s) != 0) {
    // The failed read may have filled part of s, so the defaults are set afresh before they are
    // written. The result of the write is not checked: the caller gets the defaults either way.
    s = ExportSettingDefaults(flavour);
    SettingFileIo(store::kParWrite, flavour, &s);
  }
  return s;
}

// The INI colour keys of colours 1..7.
constexpr const char* kColourKeys[kLabelColoursLoaded] = {"blue", "red",    "purple", "green",
                                                          "aqua", "yellow", "white"};
// The bounds of the merge distance in centimetres, applied before the unit factor.
constexpr float kMergeLeast = 0.03f;
constexpr float kMergeMost = 0.3f;

}  // namespace

// Both the content of a newly written file and the replacement for numbers that are not finite in
// ExportOptionsFrom. floats[3] and the last three shorts stay 0.
DxfExportSetting ExportSettingDefaults(int16_t flavour) {
  DxfExportSetting s;
  s.floats[0] = 0.5f;
  s.floats[1] = 0.1f;
  s.floats[2] = 0.01f;
  // Only the letters are copied. The terminators come from the zeroed text array, in which the
  // comment key starts at byte 60.
  std::memcpy(s.text, "parts_", 6);
  std::memcpy(s.text + kSettingPrefixBytes, "COMMENT", 7);
  const bool aama = flavour == kFlavourAama;
  const int16_t shorts[kSettingShortCount] = {1,
                                              1,
                                              1,
                                              1,
                                              1,
                                              1,
                                              3,
                                              1,
                                              1,
                                              static_cast<int16_t>(aama ? 2 : 1),
                                              static_cast<int16_t>(aama ? 1 : 0),
                                              static_cast<int16_t>(aama ? 0 : 1),
                                              static_cast<int16_t>(aama ? 0 : 1),
                                              1,
                                              1,
                                              2,
                                              0,
                                              0,
                                              0,
                                              0};
  std::memcpy(s.shorts, shorts, sizeof shorts);
  return s;
}

const char* ExportSettingFileName(int16_t flavour) {
  return flavour == kFlavourAama ? "$$aama_exp.par" : "$$tiip_exp.par";
}

// Every field starts from the defaults of DxfExportOptions, and only the fields of the given
// flavour are read from the file. A TIIP export therefore keeps targetMaker 1, and an AAMA export
// keeps gradePlacement and gradePointNumber at 1, whatever the file holds.
DxfExportOptions ExportOptionsFrom(int16_t flavour, const DxfExportSetting& setting,
                                   float unitFactor, const DxfExportOptions& base) {
  const DxfExportSetting d = ExportSettingDefaults(flavour);
  const int16_t* s = setting.shorts;
  DxfExportOptions o;
  o.exportScale = base.exportScale;
  o.tiipVersion = base.tiipVersion;
  o.notchLength = Finite(setting.floats[0], d.floats[0]);
  o.notchCheckLength = Finite(setting.floats[1], d.floats[1]);
  // This distance also gets a floor of 0. A value below 0.0001 turns the joining of inner lines
  // off in the writer.
  o.innerCheckDistance = std::max(Finite(setting.floats[2], d.floats[2]), 0.0f);
  FieldCopy(setting.text, kSettingPrefixBytes, o.namePrefix);
  FieldCopy(setting.text + kSettingPrefixBytes, kSettingCommentKeyBytes, o.commentKey);
  o.outlineOnlyHandling = Within(s[kShortOutlineOnly], 1, 2, 1);
  o.notchPosition = Within(s[kShortNotchPosition], 1, 3, 1);
  o.innerLinesOut = Within(s[kShortInnerLines], 1, 2, 1);
  o.curveFine = Within(s[kShortCurve], 1, 2, 1);
  o.notchShape = Within(s[kShortNotchShape], 1, 2, 1);
  o.pieceNaming = Within(s[kShortNaming], 1, 3, 1);
  o.categorySource = Within(s[kShortCategory], 1, 3, 1);
  o.outputUnit = Within(s[kShortUnit], kOutputMetric, kOutputEnglish, kOutputEnglish);
  if (flavour == kFlavourAama) {
    o.targetMaker = Within(s[kShortNine], kTargetOther, kTargetOpti, kTargetOther);
    o.textOut = Within(s[kShortTen], 1, 2, 2);
    o.purpleConversion = Within(s[kShortAamaPurple], 1, 2, 1);
    // The notch angle can be left out only for kTargetGerber; the other AAMA targets get it
    // whatever the setting says.
    o.notchAngleOut = o.targetMaker == kTargetGerber && s[kShortNotchAngle] != 1 ? 2 : 1;
  } else {
    o.textOut = Within(s[kShortNine], 1, 2, 1);
    o.gradePlacement = Within(s[kShortTen], 1, 2, 1);
    // Taken without a range check; ExportPolylineWrite treats a number below 1 as 0.
    o.gradePointNumber = s[kShortGradeNumber];
    o.purpleConversion = Within(s[kShortTiipPurple], 1, 2, 1);
    o.notchAngleOut = 1;
  }
  o.forceInnerNotch = s[kShortForceInner] == 1 ? 1 : 2;
  o.addPrefix = s[kShortAddPrefix] == 1 ? 1 : 2;
  o.useInnerText = s[kShortInnerText] == 1 ? 1 : 0;
  // Inches go out at 2.541 units to the inch, as the receiving systems read
  // them.
  const float perUnit = o.outputUnit == kOutputMetric ? 0.1f : 2.541f;
  // A scale of 0 or less counts as 1, which keeps the division below defined. In a centimetre
  // drawing at scale 1 the metric divisor is 1 * 0.1 / 1 = 0.1, so a length of 12 goes out as 120;
  // at scale 2 the divisor is 0.05 and it goes out as 240.
  const float scale = o.exportScale > 0 ? o.exportScale : 1.0f;
  o.outputDivisor = unitFactor * perUnit / scale;
  return o;
}

void ExportSettingsApply(int16_t flavour, const DxfExportSetting& setting, DxfExportOptions& o) {
  // The old options serve as the base, from which the scale and the TIIP version are carried into
  // the new ones.
  o = ExportOptionsFrom(flavour, setting, store::UnitScale(), o);
  DxfExportNotchLength() = o.notchLength;
}

int16_t ExportSettingsLoad(int16_t mode, int16_t flavour, DxfExportOptions& o) {
  // Applied before the form is shown, so o holds the stored settings even when the form is missing
  // or cancelled.
  ExportSettingsApply(flavour, SettingRead(flavour), o);
  if (mode != kSettingsForm) return 0;
  const ExchangeHooks& hooks = ExchangeHooksGet();
  if (!hooks.exportSettings) {
    store::NotAvailableTell();
    return 1;
  }
  if (hooks.exportSettings(flavour) != 0) return 1;
  // The form hands back only its result and leaves its answers in the file, so the file is read a
  // second time.
  ExportSettingsApply(flavour, SettingRead(flavour), o);
  return 0;
}

ExportLabels ExportLabelsRead(const std::string& path, float unitFactor) {
  ExportLabels out;
  for (int c = 0; c < kLabelColoursLoaded; ++c) {
    char value[512] = {};
    // A missing key yields a blank, which is no letter and so leaves the label empty.
    platform::ProfileStringGet("Label", kColourKeys[c], " ", value, sizeof value, path);
    for (char* p = value; *p != 0; ++p)
      if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    const bool letter = (value[0] >= 'A' && value[0] <= 'Z');
    if (std::strcmp(value, "NM") == 0 || letter) {
      // Only the first two characters are kept, and the zeroed third byte ends the text. "nm"
      // becomes "NM", "x" becomes "X", and "1A" gives no label. The index is c + 1 because colours
      // count from 1.
      out.labels[c + 1][0] = value[0];
      out.labels[c + 1][1] = value[1];
    }
  }
  char dist[512] = {};
  platform::ProfileStringGet("Noch", "dist", "0.03", dist, sizeof dist, path);
  // Text that holds no number reads as 0 and is raised to the least distance below.
  float d = std::strtof(dist, nullptr);
  // NaN would pass through the min and max below unchanged, as every comparison with it is false.
  if (std::isnan(d)) d = kMergeLeast;
  // The distance is read in centimetres: the bounds hold in every unit.
  d = std::min(std::max(d, kMergeLeast), kMergeMost);
  // In a millimetre drawing, with factor 10, the default 0.03 becomes 0.3.
  out.notchMergeDistance = d * unitFactor;
  return out;
}

const char* ExportColourLabel(const ExportLabels& labels, int colour) {
  // Colours 8..28 are inside the table but are not loaded by ExportLabelsRead, so they give an
  // empty label too.
  if (colour < 1 || colour > kLabelColourCount) return "";
  return labels.labels[colour];
}

std::string ExportProfilePath() {
  const std::string folder = platform::WorkFolder();
  // Without a work folder the bare name is used, which is then looked up relative to the current
  // folder.
  return folder.empty() ? "$$am_grbr.par" : folder + "/$$am_grbr.par";
}

ExportLabels ExportLabelsLoad() {
  return ExportLabelsRead(ExportProfilePath(), store::UnitScale());
}

}  // namespace exchange
