// What the menu-screen editor's items share: reading the values of input
// steps and answers, the current drawing attributes of a new element,
// storing and reading menu-screen items, and the lines of the editor's
// message keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/records.h"
#include "macros/screens/menu_screen_items.h"
#include "store/elements/element_ops.h"
#include "store/values/value_heap.h"

namespace macros {

inline constexpr int16_t kScreenEnd = 1;     // the command ends
inline constexpr int16_t kScreenRepeat = 0;  // the dispatcher repeats it

// Beeps; kScreenEnd.
int16_t ScreenFail();

// Item i (from 1) of a list value.
store::ValueHandle ScreenValueItem(store::ValueHandle v, int i);
bool ScreenTextOf(store::ValueHandle v, std::string& out);
bool ScreenNumberOf(store::ValueHandle v, float& out);
bool ScreenPointOf(store::ValueHandle v, geometry::PointF& p);
// The element number of the first reference in work file 1; 0 when none.
int16_t ScreenElementOf(store::ValueHandle v);

// The element numbers of work file 1 in a list value, each once, in order.
std::vector<int16_t> ScreenElementsOf(store::ValueHandle list);

// The current drawing attributes as an element takes them.
void ScreenAttrsCurrent(int16_t attrs[6]);
// Stores an element of work file 1 and draws it: its number, 0 when refused.
int16_t ScreenElementStore(int16_t kind, const int16_t attrs[6], float* rec, int16_t* aux);
// Reads a menu-screen item of work file 1 into the caller's buffers `b`
// (its record and aux for a caller that rewrites it); false when it is no
// item.
bool ScreenItemRead(int16_t number, int16_t attrs[6], MenuScreenItem& item,
                    store::ElementScratchBuffers& b);

// Line `line` (from 1) of a message key of the general texts.
// Every line of a key of the general texts, trailing blanks dropped (one
// read of the message file for a whole set of labels).
std::vector<std::string> ScreenMessageLines(const char* key);
std::string ScreenMessageLine(const char* key, int line);
// Asks a number with the first line of a key; false when none was given.
bool ScreenNumberAsk(const char* key, float& out);
// A box with one OK button titled "GAMEN", as the item forms show them.
void ScreenFormBox(const std::string& text);

}  // namespace macros
