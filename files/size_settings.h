// Size tables: up to 30 numbered tables of which sizes exist (first and last
// size number, 1 to 100), what they are called (names of 6 characters, codes
// of 4) and how they group. Each table is one file in the data folder
// ("$$size1.par" .. "$$size9.par", "$$sizeA.par" .. "$$sizeU.par"); "$$size.par"
// says which is current. The current table is held in memory, where the size
// list, labels and panels read it; a pattern file records its table number,
// so opening it switches to its table.
#pragma once

#include <cstdint>

namespace files {

inline constexpr int kSizeTableCount = 30;
inline constexpr int kSizeCount = 100;

// The current size table in memory, byte for byte the block of its file
// (1,006 bytes).
struct SizeCodeTable {
  int16_t first = 0;  // size range, 1 to 100
  int16_t last = 0;
  int16_t groupWidth = 0;  // consecutive sizes of one group; 0 no groups
  char names[kSizeCount][6] = {};
  char codes[kSizeCount][4] = {};
};
static_assert(sizeof(SizeCodeTable) == 1006);

SizeCodeTable& SizeCodeTableCurrent();
// The current table number (1 to 30).
int16_t SizeTableNumber();
// The table's one-character code ('1'..'9', 'A'..'U'); 0 outside 1 to 30.
char SizeTableCode(int table);
// The first size of grading's size columns: the current size - 2 once a
// table was read, 41 when its defaults were applied.
int16_t& SizeWindowFirst();

// Mode 0 (start-up): read the current-table file and its table; the form only
// when the table file is missing. Mode 1 (file utility): read both, then the
// form. Mode 2: switch to `table` (the number a pattern file stores); no
// form unless that table is missing or the number is not a table (then the
// "upsize8" question first). 0.
int16_t SizeSettingsRun(int16_t mode, int16_t table);

// Makes `table` (1 to 30) the current table with the given content: its
// file and "$$size.par" are written, the table in memory replaced and the
// size list's followers told. 0; 1 when a file could not be written (the
// table in memory is replaced all the same) or the number is not a table.
int16_t SizeTableReplace(int16_t table, const SizeCodeTable& content);

// The table in memory and the number back to nothing read (tests).
void SizeSettingsReset();

}  // namespace files
