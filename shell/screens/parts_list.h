// The parts list: every named area of the pattern becomes a piece (its
// name, layer, number and kind from the area's name, and a picture of the
// elements in it), written page after page under a heading as the
// spreadsheet script "PLIST2XL.PRM", which the converter turns into a
// workbook. The options are kept in "$$pexl.par".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace shell {

inline constexpr const char* kPartsListScript = "PLIST2XL.PRM";
inline constexpr int kPartsListMax = 120;
inline constexpr int kPartsListOptions = 14;

struct PartsListOptions {
  float rowsPerPage = 4;   // 2..10
  float piecesPerRow = 3;  // 2..20
  char title[80] = {};     // blank-padded
  int16_t options[kPartsListOptions] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};

struct PartsListEntry {
  std::string name;
  int16_t layer = 0;  // 1..10 from the suffix's letter A..J; 0 none
  int16_t number = 0;
  std::string kind;
  float box[4] = {};  // the piece's box, enlarged by 3 on every side
  float width = 0, height = 0, area = 0;
  std::string picture;  // "" when no picture was written
};

// The command: 0 when the converter was started, 1 otherwise.
int16_t PartsListExport();

// Reads "$$pexl.par" (defaults written back when it is missing) and
// normalises the options.
void PartsListOptionsRead(PartsListOptions& o);
// The options dialog "sys$pexl": 0 on OK (the file written back), 1 when
// cancelled. Out-of-range counts are told and put to their bound.
int16_t PartsListOptionsRun(PartsListOptions& o);
// The entry table and the pictures: the number of entries, -1 with no
// areas or no picture folder. sizeFlags: 100 flags, set for the sizes used.
int16_t PartsListCollect(int16_t piecesPerRow, int16_t rowsPerPage, std::string* patternText,
                         const int16_t* options, int16_t* sizeFlags);
void PartsListSort(int16_t count, int16_t order);
int16_t PartsListSheetWrite(int16_t count, int16_t piecesPerRow, int16_t rowsPerPage,
                            const std::string& title, const std::string& patternText,
                            const int16_t* options, const int16_t* sizeFlags);
// The piece column's point width and the picture row's height.
void PartsListCellSize(int16_t piecesPerRow, int16_t rowsPerPage, const int16_t* options,
                       float size[2]);
// The longer side of a piece r by t in a picture cell W by H: common scale
// against the widest and tallest piece, else fitted to the cell.
float PartsListPictureSide(float cellW, float cellH, float r, float t, bool common, float widest,
                           float tallest);
// One picture of the elements in box (folder/name, PNG): 0, or 1 when the
// folder is no folder, the name is empty or the file cannot be written.
int16_t PartsListPictureWrite(const std::string& folder, const std::string& name, float cellW,
                              float cellH, const float box[4], bool common, float widest,
                              float tallest);

// The table of the last collection (tests).
const std::vector<PartsListEntry>& PartsListEntries();

}  // namespace shell
