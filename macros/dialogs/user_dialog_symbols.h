// The texts and symbols of user-dialog items. Every number field and button
// of a user dialog is bound to a macro variable through a symbol written
// after "@" in its text ("Width@WID"); all buttons with one symbol form one
// flag group, each with a value of its own, and a number field's symbol
// names one number variable. The symbol tables are rebuilt from the drawing
// whenever they are needed, never kept.
#pragma once

#include <cstdint>
#include <string>

namespace macros {

inline constexpr int kDialogNumberSymbols = 200;  // number fields 1 to 200
inline constexpr int kDialogFlagSymbols = 47;     // flag groups 1 to 47
inline constexpr int kSymbolBytes = 10;           // a symbol standing alone
inline constexpr int kSymbolInText = 8;           // a symbol after a caption, "@" included
inline constexpr int kCaptionMax = 30;
inline constexpr int kDialogTextMax = 80;

// The 1-based position of the first single-byte `character` in the text,
// stepping whole Shift-JIS characters (so never the second byte of a
// double-byte character); 0 when absent.
int16_t SjisByteFind(const char* text, int32_t length, char character);

enum SymbolTextMode : int16_t {
  kSymbolSplit = 1,      // text -> caption, "@" and symbol
  kSymbolJoin = 2,       // caption, symbol -> text
  kSymbolNormalise = 3,  // symbol -> "@" and at most 10 characters
};

// Mode 1: text (at most 80 bytes read, terminated or not) is split at its
// first single-byte "@": first the part before it, second "@" and the rest
// (without "@": first the whole text, second empty). Mode 2: text := first
// (blank-trimmed, at most 30 characters) + second made a symbol of at most
// 8 characters ("@" put in front when missing, blank-trimmed). Mode 3:
// second normalised in place: a blank symbol stays; otherwise "@" in front
// when missing, and its first 10 characters. Each buffer takes 81 bytes and
// is left terminated.
void UserDialogSymbolText(int16_t mode, char* text, char* first, char* second);

// The symbol tables of a drawing: entries 1 to 200 and 1 to 47 (index 0
// unused), blank-padded symbols compared over their first 8 characters.
struct UserDialogSymbols {
  char numbers[kDialogNumberSymbols + 1][kSymbolBytes] = {};
  char flags[kDialogFlagSymbols + 1][kSymbolBytes] = {};
  int16_t flagValueMax[kDialogFlagSymbols + 1] = {};
  int16_t numberLast = 0;
  int16_t flagLast = 0;
};

// The tables of the menu-screen items of work file 1: a number field
// enters its symbol at its value's magnitude, a button at its flag group
// (and raises the group's highest value). Indexes outside the tables are
// left out.
UserDialogSymbols UserDialogSymbolsBuild();

enum VariableChooseMode : int16_t {
  kChooseBrowse = 1,  // the chooser panel
  kChooseAssign = 2,  // find or allocate
  kChooseLookUp = 3,
};
enum VariableKind : int16_t { kVariableNumber = 1, kVariableFlag = 2 };

// The chooser of mode 1, an in-window dialog of these cells: five entries a
// page (the index, the symbol and, for buttons, their highest value) with
// the page buttons beside them, the symbol field (and for buttons its
// value), and OK, Cancel and the switch between number and button symbols.
struct SymbolChooserLayout {
  static constexpr int16_t kRows = 11, kColumns = 32;
  static constexpr int16_t kEntryRow = 2, kEntryColumn = 2, kEntryWidth = 22;
  static constexpr int16_t kPageColumn = 26, kPageWidth = 4;  // back on entry row 1, on row 2
  static constexpr int16_t kFieldRow = 8, kSymbolColumn = 9, kValueColumn = 23;
  static constexpr int16_t kButtonRow = 10, kAcceptColumn = 2, kCancelColumn = 11;
  static constexpr int16_t kSwitchColumn = 20, kButtonWidth = 8, kSwitchWidth = 10;
  static constexpr int kEntries = 5;
};

// Finds or gives the variable of a symbol (normalised in place; 11 bytes).
// Kind 1: number gets the number-field index. Kind 2: number is the
// button's value, flag gets the flag group. 0 done; 1 a symbol looked up
// and found on a number field (number its index), or not chosen; 2 a button
// of that symbol and value looked up and found (flag and number its group
// and value), or no index left (after the box); -3 a blank symbol. A symbol
// that is already bound elsewhere is told in a box when it is to be
// assigned.
int16_t UserDialogVariableChoose(int16_t mode, int16_t kind, char* symbol, int16_t& flag,
                                 int16_t& number);

}  // namespace macros
