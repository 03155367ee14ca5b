// Check-sheet data sets: the two check-sheet tables (the grading table and
// the easy-order table) of up to 300 items in up to 100 sizes, the shared
// array of 300 item records, and the one file format both are kept in: a
// byte stream through the 512-byte page cache of the block data files.
//
// Stream (little-endian; n items, m sizes as stored at offsets 14 and 16):
//   0 format flag (written as 1), 2 title (12 bytes), 14 n, 16 m,
//   18 reserved short, 20 size flags (2m), kinds (2n), compute flags (2n),
//   names (12n), tags (8n), pitch bases (4n), pitch steps (4n), then for
//   each row its m values and the head of its item record by kind (22 bytes
//   for kind 2, 42 for 3, 32 for 4, 138 for 5, all 736 for 6), and last a
//   2-byte group count; the file is padded to whole pages.
#pragma once

#include <cstdint>

namespace grading {

inline constexpr int kCheckItemsMax = 300;
inline constexpr int kCheckSizesMax = 100;
inline constexpr int kCheckItemBytes = 736;
inline constexpr int kCheckTitleBytes = 12;
inline constexpr int kCheckNameBytes = 12;
inline constexpr int kCheckTagBytes = 8;

struct CheckSheetTable {
  int16_t formatFlag = 0;
  char title[kCheckTitleBytes] = {};
  int16_t itemCount = 0;
  int16_t sizeCount = 0;
  int16_t reserved = 0;
  int16_t sizeFlags[kCheckSizesMax] = {};
  int16_t kinds[kCheckItemsMax] = {};
  int16_t computeFlags[kCheckItemsMax] = {};
  char names[kCheckItemsMax][kCheckNameBytes] = {};
  char tags[kCheckItemsMax][kCheckTagBytes] = {};
  float values[kCheckItemsMax][kCheckSizesMax] = {};
  float pitchBases[kCheckItemsMax] = {};
  float pitchSteps[kCheckItemsMax] = {};
};

// The item records, one a row, shared by both tables.
struct CheckSheetItems {
  uint8_t records[kCheckItemsMax][kCheckItemBytes] = {};
};

// Which table an operation works on.
enum CheckSheetWhich : int16_t {
  kGradingSheet = 0,
  kEasyOrderSheet = 1,
};

// CheckSheetFileKind: only the extension differs.
enum CheckSheetFileKind : int16_t {
  kSheetCheck = 1,      // ".chk"
  kSheetGrading = 2,    // ".grn"
  kSheetPitch = 3,      // ".gpt"
  kSheetEasyOrder = 4,  // ".tan"
};

// CheckSheetFileIo modes.
enum CheckSheetIoMode : int16_t {
  kSheetRead = 1,
  kSheetWrite = 2,
  kSheetTest = 3,
};

CheckSheetTable& CheckSheet(int16_t which);
CheckSheetItems& CheckSheetItemRecords();
// Clears the table and all item records.
void CheckSheetClear(int16_t which);
// The bytes of an item record's head stored for a row of this kind.
int CheckSheetHeadBytes(int16_t kind);
// The extension of a kind (".chk" ...), "" for another kind.
const char* CheckSheetExtension(int16_t kind);

// Reads (1), writes (2) or tests (3) the data set folder\name + extension of
// the kind, on table `which`. 0 done; 1 when the file cannot be opened or
// created, when a read finds counts beyond 300 items or 100 sizes or a file
// shorter than its stream (nothing in memory changes then: the stream is
// read into a scratch table first), or when a page write fails. A write
// replaces the file whole or not at all.
int16_t CheckSheetFileIo(int16_t mode, int16_t kind, const char* folder, const char* name,
                         int16_t which = kGradingSheet);

// Writes the stream of table `which` into a new file at path (a program
// path) as it stands, in place: 0, or 1 when it cannot be created or
// written. CheckSheetFileIo writes through it under a temporary name and
// puts the file in place when it is whole; the grading file adds its
// groups behind the stream before it does the same.
int16_t CheckSheetWriteTo(const char* path, int16_t which);

// The grading check sheet's items by tag for the formula language (mode-0
// names): registered at start-up, removed with false.
void CheckSheetLookupRegister(bool on);
// While a computation runs the rows' tags stay as they are: the formulas'
// item lookups then go through an index of the tags made once (on), instead
// of comparing the tags row by row; off drops it.
void CheckSheetItemIndexUse(bool on);

}  // namespace grading
