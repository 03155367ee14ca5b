// Naming the pattern's elements size by size as the sheet's "entity" items
// expect, and the pitches of the "input" items: a base value in the current
// size and a step per size.
#pragma once

#include <cstdint>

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

}  // namespace grading
