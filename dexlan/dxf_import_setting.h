// DxfImportSetting, the 256-byte file "$$dxfimp2.par" of the current folder:
// the options with which the main program turns an imported TIIP, AAMA or
// DXF file into pattern elements, one set per variant (TIIP, AAMA, DXF or
// TIIP, AAMA) and a common output scale.  Little-endian, no header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dexlan {

inline constexpr char kImportSettingFile[] = "$$dxfimp2.par";
inline constexpr size_t kImportSettingBytes = 256;

// The last variant confirmed.
enum ImportVariant : int16_t { kVariantDxf = 0, kVariantTiip = 1, kVariantAama = 2 };

struct DxfImportSetting {
  float scale = 0;                      // 0
  std::array<float, 3> curve{};         // 4: curve tolerance of line joining
  std::array<float, 3> lineLen{};       // 16: minimum line length of line joining
  std::array<float, 2> textHeight{};    // 28: text height of the part information
  std::array<float, 2> notchFix{};      // 36: fixed notch length
  float curveCheck = 0;                 // 44: curve judgement angle (DXF)
  std::array<float, 2> drill{};         // 48: drill diameter
  std::array<float, 18> reservedF{};    // 56
  int16_t lastVariant = 0;              // 128
  int16_t checkShapes = 0;              // 130
  std::array<int16_t, 3> lineJoin{};    // 132
  std::array<int16_t, 2> areas{};       // 138
  std::array<int16_t, 2> mirror{};      // 142
  std::array<int16_t, 2> grain{};       // 146
  std::array<int16_t, 2> outCut{};      // 150
  std::array<int16_t, 2> gradeRel{};    // 154
  std::array<int16_t, 2> innerText{};   // 158
  std::array<int16_t, 2> inCut{};       // 162: 0 normal line, 1 cut line
  std::array<int16_t, 2> notchLen{};    // 166: 0 from the data, 1 the fixed length
  std::array<int16_t, 2> notchHead{};   // 170: 0 none, 1 circle, 2 triangle, 3 T
  std::array<int16_t, 2> infoOut{};     // 174
  std::array<int16_t, 2> title{};       // 178
  std::array<int16_t, 2> design{};      // 182
  std::array<int16_t, 2> piece{};       // 186
  std::array<int16_t, 2> size{};        // 190
  std::array<int16_t, 2> fabric{};      // 194
  std::array<int16_t, 2> count{};       // 198
  std::array<int16_t, 2> colour{};      // 202: 0 Blue .. 6 White
  std::array<int16_t, 25> reservedS{};  // 206
};

// The settings a missing file stands for.
DxfImportSetting DxfImportSettingDefaults();
// The fields the bytes hold; those beyond a short file's end stay 0.
DxfImportSetting DxfImportSettingRead(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> DxfImportSettingBytes(const DxfImportSetting& setting);

}  // namespace dexlan
