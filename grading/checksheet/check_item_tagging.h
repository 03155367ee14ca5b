// Naming the pattern's elements size by size as the sheet's "entity" items
// expect, and the pitches of the "input" items: a base value in the current
// size and a step per size.
#pragma once

#include <cstdint>
#include <vector>

#include "grading/checksheet/check_sheet.h"

namespace grading {

// CheckSheetElementTagging modes.
enum CheckSheetTaggingMode : int16_t {
  kTagUnnamed = 1,   // name what is not found in a size
  kTagMarked = 2,    // name the marked items
  kTagReview = 3,    // only show each size
  kTagClear = 4,     // clear the names of picked elements
  kTagClearAll = 5,  // clear every element name
};

// Runs a tagging mode over the flagged sizes of the grading sheet; marks
// are the value screen's selection numbers (one a row, mode 2). 0.
int16_t CheckSheetElementTagging(int16_t mode, const int16_t* marks);

// CheckSheetPitchRun modes.
enum CheckSheetPitchMode : int16_t {
  kPitchApply = 1,   // fill the values from the pitches at once
  kPitchScreen = 2,  // the pitch screen
};

// The pitches of the "input" items (the first rows of the sheet): applied
// to the sizes of the size range, flagged sizes stepping from the current
// size's base, unflagged ones set to 0; or edited on the pitch screen.
// Nothing happens without an "input" item. 0.
int16_t CheckSheetPitchRun(int16_t mode);

// The pitch screen over the first `count` rows of a table: their names,
// codes, base values and steps, fifteen rows a page from row `first`
// (1-based). It edits `bases` and `steps` (one a row of the table) and
// leaves storing them to its caller.
struct PitchScreenRows {
  const CheckSheetTable* table = nullptr;
  int count = 0;
  int first = 1;
  // A toggle column in place of the row numbers: per row its number
  // (1-based) when on, 0 when off. Without it the numbers are labels.
  std::vector<int16_t>* toggles = nullptr;
  // Whether "Clear" empties every row, not only the rows shown.
  bool clearEveryRow = false;
  // The screen's panel numbers.
  int16_t togglePanel = 0, basesPanel = 4, stepsPanel = 5, buttonsPanel = 6, labelsPanel = 20;
};

// How the pitch screen was left.
enum PitchScreenEnd : int16_t {
  kPitchLeft = 0,     // cancelled or closed: nothing to store
  kPitchStored = 1,   // store the pitches
  kPitchApplied = 2,  // store them and apply them to the sizes
};

PitchScreenEnd PitchScreenRun(const PitchScreenRows& rows, std::vector<float>& bases,
                              std::vector<float>& steps);

}  // namespace grading
