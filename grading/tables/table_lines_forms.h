// The setup and table forms of the size-table grading lines ("sys$gim1",
// "sys$gis1", "sys$gip1", "sys$gik1" and "sys$gim3" ... "sys$gik3"): what
// they show and the 21-short answer block the screen reads back.
//
// The forms' own items: text field 1 the set name; the table form's text
// slots 2 to 10 hold the size names of the nine rows shown (captions). Setup
// form: number fields 1 to 40 the setup numbers; the buttons of choice panel
// 1 close it: 1 (read the named set), 2 (cancel), 3 (a new table), 11
// (clear the name) and 12 (clear the numbers), the last two ending nothing.
// Table form: number
// field 11 (row - 1) + column for the nine rows of eleven columns; choice
// panels 1 to 9 the row's mark (item 1 graded, 2 not); panel 10 the row of
// the reference size (items 1 to 9); panels 11 to 17 the options o0 to o6
// (the item is the value); the buttons of panel 18 close it: 1
// (construct), 2 (close), 3
// (fill by the steps), 4 (clear the marks), 5 (setup), 13 (measure, ending
// nothing) and 21 to 24 (page back, page forward, one size back, one size
// forward).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace grading {

inline constexpr int kPairRowsShown = 9;
inline constexpr int kPairAnswerShorts = 21;
inline constexpr int kPairNameBytes = 10;
inline constexpr int kAnswerReferenceRow = 10;
inline constexpr int kAnswerOptionFirst = 11;
inline constexpr int kAnswerEndState = 18;
inline constexpr int kAnswerPaged = 20;
// End states (short 18).
inline constexpr int16_t kEndNotEnded = 0;
inline constexpr int16_t kEndCancelled = 2;

// The forms' closing commands beyond the results the screen reads.
inline constexpr int16_t kCommandClearName = 11;
inline constexpr int16_t kCommandClearNumbers = 12;
inline constexpr int16_t kCommandMeasure = 13;
inline constexpr int16_t kCommandPageFirst = 21;  // 21..24: page moves 1..4
inline constexpr int16_t kCommandPageLast = 24;

using PairAnswer = std::array<int16_t, kPairAnswerShorts>;

struct PairSetupForm {
  char name[kPairNameBytes + 1] = {};
  std::array<float, 40> numbers{};
  PairAnswer answer{};
};

struct PairTableForm {
  char name[kPairNameBytes + 1] = {};
  std::array<float, kPairRowsShown * 11> numbers{};
  char sizeNames[kPairRowsShown][7] = {};
  PairAnswer answer{};
  float& Number(int row, int column) {
    return numbers[static_cast<size_t>((row - 1) * 11 + column - 1)];
  }
  float Number(int row, int column) const {
    return numbers[static_cast<size_t>((row - 1) * 11 + column - 1)];
  }
  void SizeName(int row, const char* six);
};

// The form's name for the kind: setup (sys$gim1 ...) or table (sys$gim3 ...).
const char* PairFormName(int16_t kind, bool table);

// Run the kind's form: the name field is shown cleared, the answer block
// filled from the dialog's end (end state, the setup item, the page flag).
// The dialog's result.
int16_t PairSetupFormRun(int16_t kind, PairSetupForm& f);
int16_t PairTableFormRun(int16_t kind, PairTableForm& f);

}  // namespace grading
