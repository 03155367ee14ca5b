// The preview grid of the listed patterns: its settings ("$panxycnt.par":
// columns and rows of the grid) and the labels of its cells.
#pragma once

#include <cstdint>
#include <string>

namespace files {

struct ThumbnailGridSettings {
  int16_t columns = 6;  // 1 to 8
  int16_t rows = 3;     // 1 to 5
  int16_t columns2 = 6;
  int16_t rows2 = 3;
};
// Reads "$panxycnt.par": values outside their range are brought to the
// nearer end; the defaults when it cannot be read.
ThumbnailGridSettings ThumbnailGridSettingsRead();
int16_t ThumbnailGridSettingsWrite(const ThumbnailGridSettings& settings);

// A cell's name label of width characters: a longer name shows its first
// width - 2 characters and "..".
std::string PreviewNameLabel(const std::string& name, int width);

// The grid from entry *first of the file index: 0 a file picked (*picked its
// position within the page), 1 cancelled, 2 back to the list (also when no
// screen side shows it).
int16_t PatternThumbnailGrid(int32_t* first, int16_t allSizes, const char* folder, int16_t* picked);

}  // namespace files
