// Naming areas: the naming dialog of one area (layer, number and kind of
// its name suffix, the texts found in the area and the item's preset names),
// the check that a typed name is not in use, the batch naming commands, the
// area list, the preset editor, the item list and the settings dialog of the
// automatic areas. The items and presets are kept in the data folder
// (display/views/area_items.h); "$$ryauto.par" keeps the switches.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "store/values/value_heap.h"

namespace shell {

// ---- texts found in an area ----------------------------------------------

inline constexpr int kFoundTextsMax = 1000;
inline constexpr int kFoundTextBytes = 8;
using FoundText = std::array<char, kFoundTextBytes>;

// Adds the first 8 bytes of text (blank-padded, never half a double-byte
// character) unless an equal entry is listed; blank texts are not listed.
// false when the list is full (1,000 entries).
bool AreaFoundTextAdd(std::vector<FoundText>& list, const char* text, int length);
// Letters first, then double-byte (Japanese) texts, then digits, then the
// rest; within a class by bytes.
void AreaFoundTextsSort(std::vector<FoundText>& list);

// ---- names ----------------------------------------------------------------

// The proposal for a name in use: the name (at most 8 bytes) cut to 6 bytes
// (5 when 6 would split a double-byte character) and "01".."99", the first
// that no area other than `area` has as its name part. false when all 99 are
// in use. out holds 9 bytes (terminated).
bool AreaNameProposal(int16_t area, const char* name, char out[9]);

// The uniqueness check of a name for area `area` (0-based): -1 accepted (the
// accepted name, at most 8 bytes, terminated into result[9]), otherwise the
// index of the area holding the same name part. A name in use is offered
// with its proposal in form "sys$ryer". name holds 8 bytes (in and out).
int16_t AreaNameUnique(int16_t area, char* name, char* result);

// The naming dialog of area `area` (0-based): 0 named, 1 cancelled, 2 the
// area is "before", -1 no such area, no current item, an item code that is
// blank or names no plain file, or layers that cannot be loaded.
int16_t AreaNamingDialog(int16_t area);

// The batch naming commands: 1 the areas at the points of values, 2 every
// area without a suffix, 3 a new numbered area between two points, 4 the
// area list, 5 the preset editor; other types write the preset file back.
int16_t AreaNamingRun(int16_t type, store::ValueHandle values, const char* code, const char* text);

// Items 11 to 14 of the area commands: the current item, then AreaNamingRun.
int16_t AreaNamingCommand(int16_t item, store::ValueHandle values);

// The item list: mode 1 copies the current item's code (9 bytes) and text
// (19 bytes) out (terminated; code[10], text[20]); 2 lets the user choose an
// item (1 when there is no list or the form is closed); 3 edits the list; 4
// chooses and then edits the item's presets; other modes edit the current
// item's presets.
int16_t AreaItemChoose(int16_t mode, char* code, char* text);

// The settings of the automatic areas: suffix and grouping switches (1 on,
// 2 off) and the suffix text ":A3F" (size bytes with its NUL) for the area
// names. 0 accepted, 1 cancelled, -1 refused (size 4 or less, no item, no
// layers). Without the environment's area switch both are off, 0.
int16_t AreaAutoDialog(int16_t* suffixOn, int16_t* grouping, int16_t size, char* suffix);

// The three switches of "$$ryauto.par" (1 on, 2 off; missing or out of
// range: 1): name suffix, grouping, uniqueness check. Write: 0 or 1.
struct AreaAutoSwitches {
  int16_t suffix = 1;
  int16_t grouping = 1;
  int16_t unique = 1;
};
AreaAutoSwitches AreaAutoSwitchesRead();
int16_t AreaAutoSwitchesWrite(const AreaAutoSwitches& s);

}  // namespace shell
