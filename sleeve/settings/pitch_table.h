// The pitch table of a size expansion: the ten sleeve dimensions that grade
// with the size, in nine size columns around the current size, a pitch per
// dimension and a master column the pitch counts from. The table is kept in
// "$aspich.par" of the work folder; "Done" takes the selected column's
// values into the sleeve settings.
#pragma once

#include <cstdint>
#include <string>

#include "sleeve/sleeve_state.h"

namespace sleeve {

inline constexpr int kPitchItems = 10;
inline constexpr int kPitchColumns = 9;
inline constexpr int kPitchRow = 9;  // the row of pitches

// "$aspich.par": 100 floats (rows 0..8 the size columns 1..9, row 9 the
// pitches; each row the ten items), then the selected and the master
// column as shorts: 404 bytes.
struct PitchTable {
  float rows[kPitchItems][kPitchItems] = {};
  int16_t selected = 1;
  int16_t master = 1;
};

// The size of column 1 for the current size: its ten, plus one.
int16_t PitchBaseSize(int16_t currentSize);
// The column (1..9) of a size; a size outside the nine columns (a multiple
// of ten lies below its base) takes column 1.
int16_t PitchColumnOf(int16_t size, int16_t base);
// A column header: the size's name (its number when it has none) centred in
// six characters, blank for a size outside the size table's range.
std::string PitchColumnHeader(int16_t size);

// The table as kept: on a missing file all zeros with the current size's
// column selected and as master; a master of 0 becomes that column; columns
// outside 1..9 are brought into them.
PitchTable PitchTableRead(int16_t currentSize);
// 0, or 1 when the file could not be written.
int16_t PitchTableWrite(const PitchTable& t);

// The ten graded dimensions of the settings, in the table's item order, and
// a row taken back into them.
void PitchItemsOf(const ItemParameters& p, float items[kPitchItems]);
void PitchItemsTake(const float items[kPitchItems], ItemParameters& p);

// The master column set to the dimensions given and every other column
// counted from it by its pitch, step by step.
void PitchCalculate(PitchTable& t, const float origin[kPitchItems]);

// The screen, until "Done": the selected column's values taken into the
// record's settings and the table written. 0.
int16_t PitchTableRun(SleeveToolState& state);

}  // namespace sleeve
