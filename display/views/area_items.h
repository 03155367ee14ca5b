// The area items: garment items (a code of at most 9 characters and a text
// of at most 19) that organise the naming of areas, kept in the item list
// "$$item.pnm" of the data folder, and each item's preset file "<code>.pnm"
// beside it with up to 60 area names and the layer-suffix defaults last
// used. Both are parameter files; a missing file reads as all zero bytes.
#pragma once

#include <cstdint>
#include <string>

namespace display {

inline constexpr int kAreaItemCount = 18;
inline constexpr int kAreaItemCodeBytes = 10;  // 9 used
inline constexpr int kAreaItemTextBytes = 20;  // 19 used
inline constexpr int kAreaPresetCount = 60;
inline constexpr int kAreaPresetBytes = 8;

struct AreaItemList {
  char codes[kAreaItemCount][kAreaItemCodeBytes] = {};
  char texts[kAreaItemCount][kAreaItemTextBytes] = {};
  int16_t current = 1;  // 1..18
};

struct AreaItemPresets {
  char text[kAreaItemTextBytes] = {};
  char names[kAreaPresetCount][kAreaPresetBytes] = {};
  int16_t number = 2;  // 1..9
  int16_t kind = 1;    // 1..3
  int16_t layer = 1;   // 1..10
  int16_t first = 1;   // first preset shown: 1, 16, 31 or 46
};

// Mode 1 reads the item list (missing: zero codes and texts, current 1):
// 0 read, 1 missing. Any other mode writes it: 0, 1 when it cannot be
// written.
int16_t AreaItemListIo(int16_t mode, AreaItemList& list);

// How an item code names its preset file.
enum AreaItemCodeForm : int16_t {
  kItemCodeTrimmed = 1,  // the first 9 bytes without trailing blanks and NUL bytes
  kItemCodeWord = 2,     // up to the first blank, at most 8 bytes
};

// The file name (without extension) an item code gives; false when it is
// empty or not a plain base name (a path separator, "..", a drive), so that
// no item can read or write outside the data folder.
bool AreaItemFileName(const char* code, AreaItemCodeForm form, std::string* name);

// The preset file of an item: 0 read, -1 missing (zero names and the
// defaults), -2 a code that names no plain file (nothing read). Values out
// of range read as their defaults. *path (when given) gets the file's path.
int16_t AreaItemFileRead(const char* code, AreaItemCodeForm form, AreaItemPresets& out,
                         std::string* path = nullptr);
// 0 written, 1 not written, -2 a code that names no plain file.
int16_t AreaItemFileWrite(const char* code, AreaItemCodeForm form, const AreaItemPresets& in);

}  // namespace display
