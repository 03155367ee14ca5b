// Item parameter files: the 418-byte item block of the tool's state record
// (bytes 6042..6459) stored whole as an ".apr" file, the folder and name of
// the last item in "$asparam.par" (80-byte folder, 80-byte name without
// extension: 160 bytes), the built-in defaults and the reset of the cap
// offsets.
#pragma once

#include <cstdint>

namespace sleeve {

struct SleeveToolState;

inline constexpr int kItemTextBytes = 80;

enum ItemParamsMode : int16_t {
  kItemLoadLast = 0,  // load the last item (tool start)
  kItemOpen = 1,      // open another item with the open dialog
  kItemSave = 2,      // save the block as an item with the save dialog
  kItemReset = 3,     // the built-in defaults
  kItemEyeReset = 4,  // reset the cap offsets and check three values
};

// The item folder and name a run of the tool works with (empty until
// loaded at the tool's start).
struct ItemFileNames {
  char folder[kItemTextBytes] = {};
  char name[kItemTextBytes] = {};
};

// 0, or 1 when a dialog was cancelled or a file could not be written.
// `names` are the run's item folder and name, read, chosen and written here.
int16_t ItemParamsFile(SleeveToolState& state, ItemFileNames& names, int16_t mode);

// The name of a chosen file as the item name in `names`: at most 79 bytes,
// without a trailing extension ext (".apr", ".ahs"; any case).
void ItemNameTake(ItemFileNames& names, const char* chosen, const char* ext);

// Whether the program path names an existing file (no box either way).
bool SleeveFileExists(const char* path);

}  // namespace sleeve
