// DxfImportInfo, the file "$$dxfitf.par" through which the main program's
// DXF, TIIP and AAMA import hands the import dialog what the file holds, and
// takes back the choices: little-endian, no header; a text entry is a u32
// flag, a u16 length and that many bytes of text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dexlan {

inline constexpr char kImportInfoFile[] = "$$dxfitf.par";
// The longest text entry read.
inline constexpr size_t kImportTextLimit = 10001;
// The longest file read: a file beyond it is damaged.
inline constexpr size_t kImportInfoLimit = 64u << 20;

struct ImportEntry {
  uint32_t flag = 0;
  std::string name;
};

struct DxfImportInfo {
  uint16_t unit = 0;            // 1 mm, 2 cm, 3 inch
  uint16_t fileType = 0;        // 0 DXF, 1 TIIP, 2 AAMA
  uint16_t masterSize = 0;      // the system size number of the file's master size
  uint16_t masterPosition = 0;  // its place in the file's size list, from 0
  std::vector<ImportEntry> dxfPieces;
  std::vector<ImportEntry> dxfLayers;  // back: the size number assigned, 0 none
  uint32_t unnamedPieces = 0;
  std::vector<ImportEntry> pieces;
  std::vector<ImportEntry> fileSizes;  // back: the size number assigned, 0 none
  uint32_t unnamedFabrics = 0;
  std::vector<ImportEntry> fabrics;
  // Design name, creation date, master size, unit, maker, version, rule
  // table: read, never written back.
  std::array<std::string, 7> texts;
};

// Reads the record from the file's bytes: true when it was whole; false when
// it was damaged, with every field up to the damage read and the rest as
// they were.
bool DxfImportInfoRead(const std::vector<uint8_t>& bytes, DxfImportInfo* info);
// Fields 1 to 11, as written back over the start of the file.
std::vector<uint8_t> DxfImportInfoHead(const DxfImportInfo& info);
// The whole record, the seven texts included (what the main program writes).
std::vector<uint8_t> DxfImportInfoBytes(const DxfImportInfo& info);

}  // namespace dexlan
