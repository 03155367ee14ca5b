// The macro text table: 500 numbered text slots that macros fill with
// texts, join, compare, keep in ".mbf" files and write as lines of a text
// file; the commands of group 20 of the macro page that work on them; and
// the switch that hides texts beginning with "(" ("$$vmcdsp.par").
//
// ".mbf" (slots a to b, n = b - a + 1, no header):
// | offset | width    | content                                          |
// |--------|----------|--------------------------------------------------|
// | 0      | n x 80   | the slot texts (bytes past each length as they    |
// |        |          | stand in the slot)                               |
// | n x 80 | n shorts | the slot lengths                                 |
//
// "$$vmcdsp.par": one short, 1 texts beginning with "(" are drawn, 0 not.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "store/values/value_heap.h"

namespace macros {

inline constexpr int kTextSlots = 500;
inline constexpr int kTextSlotBytes = 80;
inline constexpr int kTextSlotFilled = 79;  // the longest text a slot takes

// What MacroTextTable returns besides its counts.
inline constexpr int16_t kSlotFull = -1;
inline constexpr int16_t kSlotOutOfRange = -2;
inline constexpr int16_t kSlotFileRefused = -3;  // an ".mbf" name with a folder part

enum TextTableOperation : int16_t {
  kSlotsEmpty = 0,
  kSlotsJoin = 1,
  kSlotSet = 2,
  kSlotAppend = 3,
  kSlotSetWhole = -2,  // "/" an ordinary character
  kSlotAppendWhole = -3,
  kSlotsMenu = 4,
  kSlotsWrite = 5,
  kSlotsRead = 6,
  kSlotCompare = 7,
  kSlotLength = 8,
};

// The text of slot n (1 to 500), empty out of range.
std::string MacroTextSlot(int16_t n);
// Every slot emptied, and the first text element of item 6 still to come
// (the run's start, tests).
void MacroTextSlotsReset();

// One operation on slots a to b (b 0: a alone). text is the operation's
// text in (set, append, compare, the ".mbf" prefix) or out (join). number
// is the ".mbf" number. Returns the operation's count or answer, or -1, -2,
// -3 above; 1 when an ".mbf" cannot be read or written.
int16_t MacroTextTable(int16_t operation, int16_t a, int16_t b, std::string& text,
                       int16_t number = 0);
// The ".mbf" file name of a prefix (its first three characters) and a
// number: "abc7.mbf"; empty when the prefix would name another folder.
std::string MacroSlotFileName(const std::string& prefix, int16_t number);

enum TextFileOperation : int16_t {
  kTextFileClose = -1,
  kTextFileOpen = 0,
  kTextFileLine = 2,
  kTextFileColumns = 3,
  kTextFileStart = 4,
};
// The output text file: open (named by slot a, in the work folder only),
// a line of slots a to b joined with ",", a line of slots a to b in fields
// whose widths are the numbers in slots c, c + 1, ... (positive: the text
// at the field's start, negative: at its end, 0: the text's own length),
// start a program or open a document (slot a the program and its
// arguments, split at blanks, slot b one more argument; slot a empty: the
// document of slot b), close. 0, or 1 after telling the user.
int16_t MacroTextFile(int16_t operation, int16_t a, int16_t b, int16_t c = 0);
// The line of operation 3 for texts and widths (without its line feed).
std::string MacroTextColumns(const std::string* texts, const int* widths, int count);

// A scalar's value as item 4 appends it: rounded to format % 10 decimals
// (half away from zero), right-aligned in format / 10 blanks when that is
// above 0 (cut to that width when longer).
std::string MacroSlotNumberText(double value, int16_t format);

// Slots a + 1 to b as a menu under the title of slot a, at text row `row`
// and column `column`, the texts of slots second + 1 on beside them when
// `second` is above 0, in a panel captioned "VMC". The chosen item (1 for
// slot a + 1), 0 when the user left it, or -2 for a slot out of range.
int16_t MacroTextMenu(int16_t a, int16_t b, int16_t row, int16_t column, int16_t second);

// The text-display switch: 1 texts beginning with "(" are drawn, 0 not.
int16_t MacroDisplaySwitch();

// Item 37's search, which the seam code answers (registered by the shell):
// for a picked element and its pick point, the list of the pattern edge,
// its seam line, the neighbouring edge and its seam line; the empty value
// when the pick is on no such pair.
using MacroSeamPairHook =
    std::function<store::ValueHandle(store::ValueHandle picked, store::ValueHandle point)>;
void MacroSeamPairSet(MacroSeamPairHook hook);

// The commands of group 20 with their input values. Item 0 reads the
// text-display switch (program start). 0 done, 1 refused or failed.
int16_t MacroTextSlotCommands(int16_t item, const store::ValueHandle* values, int16_t count);

}  // namespace macros
