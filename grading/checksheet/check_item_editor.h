// The editors of one check-sheet item, and the chooser that fills their
// element-name and formula fields from the sheet's items: both work on the
// copies of one row (kind, 12-byte name, 8-byte tag, item record) that the
// calling screen read or made and stores according to the answer.
#pragma once

#include <cstdint>

namespace grading {

// Whether the editor works on a row of the sheet or on a row not yet added.
enum CheckItemEditPurpose : int16_t {
  kEditExisting = 1,
  kEditNew = 2,
};

// The editors' answers.
enum CheckItemEditAnswer : int16_t {
  kEditOk = 1,      // store the row
  kEditCancel = 2,  // drop the changes
  kEditDelete = 3,  // delete the row
  kEditAgain = 4,   // open the editor again with the copies (a new kind's editor)
};

// The item editor of kinds 0 to 5. Kinds 0 and 1 (and any new item) first
// take their name and tag from the kind's notebook (the help screen); an
// "entity" tag keeps six characters. *row is the edited row (0 for a new
// one), raised by one when the chooser adds an "entity" item before it.
int16_t CheckSheetItemEditScreen(int16_t purpose, int16_t* row, int16_t* kind, char* name,
                                 char* tag, uint8_t* record);

// The editor of a "nuisro" item (kind 6): its name, its list of widths
// along the seam chain and its list of corners, each entry edited in a
// detail box; answers as the item editor. Its title item turns the item
// into an "input" item with an empty record and answers 4.
int16_t CheckSheetSeamItemScreen(int16_t purpose, int16_t* row, int16_t* kind, char* name,
                                 char* tag, uint8_t* record);

// The tags the editors give items of kinds 4 to 6 (the first 8 bytes of a
// message line); 8 bytes, blank-padded.
void CheckSheetFixedTag(int16_t kind, char* tag);

// CheckSheetItemChooser list types: the "entity" items (their tags are
// element names), or the items of kinds 0 to 3 (whose tags formulas use).
enum CheckItemChooserList : int16_t {
  kChooseElement = 1,
  kChooseFormula = 2,
};
// Answers of the chooser.
inline constexpr int16_t kChooserDone = 0;
inline constexpr int16_t kChooserEmpty = 1;
inline constexpr int16_t kChooserAdded = 2;

// A list of items from which a tag is taken into `text` (width bytes,
// changed in place): an element-name field takes a row's tag or the typed
// one, and may add a new "entity" item with a typed name and tag; a formula
// field gets the rows' tags inserted, as many as the user picks.
int16_t CheckSheetItemChooser(int16_t listType, int16_t width, char* text);

// The "entity" element tag check: a tag of more than six characters shows
// the warning and keeps six (bytes 7 and 8 blank). Whether it was cut.
bool CheckSheetEntityTagCut(char* tag);

}  // namespace grading
