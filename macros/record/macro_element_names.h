// The element-name mode of the macro facility (the macro page's "Element
// names as symbols"): while it is on, a PICK symbol that holds nothing names
// the element of the current grading size that bears its name (without the
// "@"), a SCAL symbol that holds nothing names the check-sheet item whose tag
// it is, and a picked element that bears a name is recorded under "@" and
// its name when a PICK symbol of that name exists. The facility's start
// turns the mode off; the element names are shown while it is on and hidden
// when the facility ends.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "store/values/value_heap.h"

namespace macros {

// The value in the current grading size of the check-sheet item whose
// 8-character tag equals the name (given without "@"); registered by the
// shell at start-up. True with the value when an item bears that tag.
using MacroSheetItemHook = std::function<bool(const std::string& tag, float* value)>;
void MacroSheetItemSet(MacroSheetItemHook hook);

// The menu command: the mode on, the element names shown in the views.
void MacroElementNamesOn();
// At the end of the facility: the element names hidden (redrawn when they
// were shown).
void MacroElementNamesHide();

// In element-name mode, for the symbol lookup (the names compared, "@"
// first): a PICK symbol that has no entry or an empty one takes the element
// of the current grading size bearing its name (the entry is added when
// missing); true with the entry's index when one was bound.
bool MacroPickByElementName(const std::string& symbol, int16_t* index);
// A SCAL symbol that has no entry: the value of the check-sheet item bearing
// its tag is stored under it; true with the new entry's index.
bool MacroScalarByItemTag(const std::string& name, int16_t* index);
// The PICK entry named "@" and the element name of the first item of the
// value, in element-name mode; -1 when there is none.
int16_t MacroPickNamedLikeElement(store::ValueHandle value);

}  // namespace macros
