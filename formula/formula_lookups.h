// The names a formula reads and stores belong to the modules above the
// formula language: the grading check sheet (mode 0), the macro scalars
// (mode 1) and the pattern variables (mode 2). Each of them registers its
// lookup here at start-up; the formula language never includes them.
//
// A mode whose lookup is not registered finds no name: in mode 0 there is
// then no check sheet and names are formula variables only; in modes 1 and 2
// every name read (and in mode 1 every name stored) is unknown and shows the
// two-line "xxsdat1" box.
#pragma once

#include <cstdint>
#include <functional>

namespace formula {

// ---- mode 0: the grading check sheet ----

struct CheckSheetLookup {
  // The number of items of the sheet; with none, mode-0 names are formula
  // variables only.
  std::function<int16_t()> itemCount;
  // The first item, in table order, whose kind is 0 to 3 and whose code
  // matches `name` (CheckSheetCodeMatches): its 1-based index with its mark
  // in *mark (only an item marked 1 can be read); 0 when none matches.
  std::function<int16_t(const char* name, int16_t* mark)> itemFind;
  // The value of item `item` in size `size` (1 to 100, checked by the caller).
  std::function<float(int16_t item, int16_t size)> itemValue;
};
// Registers the lookup (an empty one removes it).
void CheckSheetLookupSet(CheckSheetLookup lookup);

// Whether an item code of 8 bytes (blank-padded) matches a formula name (at
// most 8 characters, zero-terminated or 8 bytes long, in capitals): the code
// taken up to its first blank, folded to capitals, equals the name.
bool CheckSheetCodeMatches(const char code[8], const char* name);

// ---- mode 1: the macro scalars ----

struct MacroScalarLookup {
  // MacroScalarGet: the scalar named by name[first-1 .. last-1] (at most 10
  // characters, "@" first); its real in *real (0 when no value results) and
  // in *whole when its magnitude is below 32,767. May ask the user for a
  // missing one. The status is not used by formulas.
  std::function<int16_t(const char* name, int16_t first, int16_t last, int16_t* whole, float* real)>
      get;
  // MacroScalarSet: stores the real under name[0 .. length), adding the
  // scalar when it is new. The status is not used by formulas.
  std::function<int16_t(const char* name, int16_t length, float real)> set;
};
void MacroScalarLookupSet(MacroScalarLookup lookup);

// ---- mode 2: the pattern variables ----

// VarNameFind: the variable named name[0 .. length) (at most 8 characters,
// letters compared as capitals): its id (1000 x (list + 1) + index) with its
// value in *real; 0 when there is none (*real untouched), -1 when the name
// begins with a digit.
using VarNameLookup = std::function<int16_t(const char* name, int16_t length, float* real)>;
void VarNameLookupSet(VarNameLookup lookup);

}  // namespace formula
