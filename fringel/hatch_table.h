// Hatch patterns: a named pair of line families, the table of them kept in
// "HATCHING.HTP" of a folder, and their place in the parameter block.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "fringel/call_utility.h"
#include "fringel/fringel.h"

namespace fringel {

// The pen of a family; 0 or less switches the family off, codes above 5
// draw solid.
enum class HatchLineType : int32_t {
  Off = 0,
  Solid = 1,
  Dashed = 2,
  Dotted = 3,
  DashDot = 4,
  DashDotDot = 5,
};

struct HatchFamily {
  int32_t type = static_cast<int32_t>(HatchLineType::Solid);
  int32_t width = 1;
  int32_t spacing = 10;  // device pixels, the real cut toward zero
  double spacingReal = 10.0;
  double angle = 0.0;  // X: from the horizontal; Y: from the vertical
  double factor = 1.0;
  // Sets the real spacing and its whole number.
  void SpacingSet(double real) {
    spacingReal = real;
    spacing = static_cast<int32_t>(std::clamp(real, -2147483648.0, 2147483647.0));
  }
};

inline constexpr size_t kHatchNameMax = 39;

struct HatchRecord {
  std::string name;  // at most 39 bytes; the key of the row
  HatchFamily x, y;
};

// The pattern of the block (fields from X type to Y factor) and back.
HatchRecord HatchRecordOfBlock(const FringelParamBlock& block);
void HatchRecordToBlock(const HatchRecord& record, FringelParamBlock* block);

inline constexpr const char* kHatchFileName = "HATCHING.HTP";

class HatchTable {
 public:
  HatchTable() : rows_(10) {}
  // The folder with its trailing separator.
  void FolderSet(const std::string& folder) { folder_ = folder; }
  std::string Path() const { return folder_ + kHatchFileName; }
  // Reads the file; false (and no rows) when it cannot be read.
  bool Load();
  // Parses the bytes of a table file into the rows.
  void Parse(const std::string& bytes);
  // The rows as the file holds them.
  std::string Text() const;
  // Writes every row, or removes the file of an empty table; false when the
  // file could not be written (the old one then stays).
  bool Save() const;

  int Count() const { return rows_.Count(); }
  bool Append(const HatchRecord& row) { return rows_.Append(row); }
  bool Delete(int index) { return rows_.Delete(index); }
  // The row at the index; false (and an empty name) outside the table.
  bool Read(int index, HatchRecord* out) const;
  bool Replace(int index, const HatchRecord& row);
  // The first row of the name, compared without regard to case; -1 none.
  int Find(const std::string& name) const;

 private:
  std::string folder_;
  GlobalArray<HatchRecord> rows_;
};

}  // namespace fringel
