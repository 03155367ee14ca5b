// The current size table in memory (first and last size, group width, 100
// names of 6 characters, 100 codes of 4 characters), held here until the
// size settings read it from the size table files at start-up.
#pragma once

#include <cstdint>

namespace files {

struct SizeCodeTable {
  int16_t first = 0;  // size range; 0..0 until a table is read
  int16_t last = 0;
  int16_t groupWidth = 0;  // consecutive sizes of one group; 0 no groups
  char names[100][6] = {};
  char codes[100][4] = {};
};

SizeCodeTable& SizeCodeTableCurrent();
void SizeCodeTableStandinReset();

}  // namespace files
