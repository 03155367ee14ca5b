// The settings of the TIIP and AAMA exports the export settings form edits:
//   DxfExportSetting  136 bytes per variant, "$$tiip_exp.par" and
//                     "$$aama_exp.par" (current folder), little-endian
//   GerberLabels      the label letters of the seven line colours and the
//                     notch gathering distance, INI file "$$am_grbr.par"
// and the tab confirmed last, section "DXF_EXP" key "Type" of "Quarnel.dat".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dexlan {

inline constexpr char kTiipExportFile[] = "$$tiip_exp.par";
inline constexpr char kAamaExportFile[] = "$$aama_exp.par";
inline constexpr char kGerberFile[] = "$$am_grbr.par";
inline constexpr char kQuarnelDat[] = "Quarnel.dat";
inline constexpr size_t kExportSettingBytes = 136;
inline constexpr size_t kPrefixBytes = 60;
inline constexpr size_t kCommentKeyBytes = 20;

// The two variants, in the order of the form's tabs and of "Type".
enum ExportVariant { kExportTiip = 0, kExportAama = 1 };

// The AAMA target makers (field `textsOrMaker` of an AAMA record).
inline constexpr int16_t kMakerOther = 1;
inline constexpr int16_t kMakerGerber = 2;
inline constexpr int16_t kMakerOpti = 3;

struct DxfExportSetting {
  float notchLen = 0;                  // 0: fixed notch length
  float notchCheck = 0;                // 4: notch check length
  float innerCheck = 0;                // 8: gap below which inner lines count as continuous
  float reservedF = 0;                 // 12
  std::string prefix;                  // 16: 60 bytes, zero-terminated
  std::string commentKey;              // 76: 20 bytes, zero-terminated
  int16_t handling = 0;                // 96: 1 seam allowance equal to the outline, 2 cut line only
  int16_t notchPos = 0;                // 98: 1 seam-allowance side, 2 finished side, 3 both
  int16_t inner = 0;                   // 100: 1 output, 2 no output
  int16_t curve = 0;                   // 102: 1 fine, 2 rough
  int16_t notchShape = 0;              // 104: 1 as drawn, 2 fixed length
  int16_t partName = 0;                // 106: 1 area name, 2 serial number, 3 "PIECE:" text
  int16_t category = 0;                // 108: 1 the area's fabric, 2 the part name, 3 none
  int16_t unit = 0;                    // 110: 1 mm, 2 inch
  int16_t textsOrMaker = 0;            // 112: TIIP texts 1/2; AAMA target maker 1..3
  int16_t placeOrTexts = 0;            // 114: TIIP grading placement 1/2; AAMA texts 1/2
  int16_t aamaPurple = 0;              // 116: AAMA purple lines 1 normal, 2 cut line
  int16_t gradePoint = 0;              // 118: TIIP number of the grading point
  int16_t tiipPurple = 0;              // 120: TIIP purple lines
  int16_t force = 0;                   // 122: force inner notches 1 yes, 2 no
  int16_t angle = 0;                   // 124: output notch angles 1 yes, 2 no
  int16_t prefixAdd = 0;               // 126: 1 yes, 2 no
  int16_t comment = 0;                 // 128: comment from the inner texts 1 yes, 0 no
  std::array<int16_t, 3> reservedS{};  // 130
};

// The record the bytes hold; false when they are fewer than 136 (the record
// is then left as it was).
bool DxfExportSettingRead(const std::vector<uint8_t>& bytes, DxfExportSetting* setting);
// The 136 bytes; texts cut to their field with a zero byte after them.
std::vector<uint8_t> DxfExportSettingBytes(const DxfExportSetting& setting);
// Every value outside its range replaced as the form does on loading; the
// rules of the two variants differ.
void TargetRecordCheck(DxfExportSetting& setting, ExportVariant variant);

// The texts of a fixed field: up to the first zero byte, at most `limit`.
std::string FieldText(const std::string& field, size_t limit);

// "$$am_grbr.par": section "Label", keys in colour order; "Noch" "dist".
inline constexpr int kGerberColours = 7;
inline constexpr const char* kGerberColourKeys[kGerberColours] = {
    "blue", "red", "purple", "green", "aqua", "yellow", "white"};
inline constexpr char kGerberDefaultLabel[] = "NM";
inline constexpr double kGerberDefaultDist = 0.03;

struct GerberLabels {
  std::array<std::string, kGerberColours> labels;
  double dist = kGerberDefaultDist;
};
// The labels and distance the file holds, the defaults where it holds none.
GerberLabels GerberLabelsRead(const std::string& path);

// The tab "Quarnel.dat" remembers: 0 TIIP, 1 AAMA; any other value 0.
int ExportTypeRead(const std::string& path);

}  // namespace dexlan

namespace dexlan {

// The files one confirmation writes, each first under a temporary name
// beside it; Commit then puts them all in place, or none: after a failure
// every file is as it was before.
class StagedFiles {
 public:
  StagedFiles() = default;
  StagedFiles(const StagedFiles&) = delete;
  StagedFiles& operator=(const StagedFiles&) = delete;
  // Removes what was staged and not committed.
  ~StagedFiles();
  // The whole file.  False when it cannot be written.
  bool Bytes(const std::string& path, const std::vector<uint8_t>& bytes);
  // Keys of an INI file: its other lines kept.  False when it cannot be
  // written.
  struct Key {
    std::string section, key, value;
  };
  bool Profile(const std::string& path, const std::vector<Key>& keys);
  bool Commit();
  // The file that could not be written or put in place.
  const std::string& Failed() const { return m_failed; }

 private:
  struct Staged {
    std::string path, temporary;
  };
  std::vector<Staged> m_staged;
  std::string m_failed;
};

}  // namespace dexlan
