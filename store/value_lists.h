// Everyday operations on values: lists (combine, slice, append, batched
// build, resolve), kind and count, numbers and strings, screen positions and
// element references of picked values, the decoding of any value into plain
// coordinates, the command-code values of wheel, middle-button, key and popup
// input, highlighting, and the element groups that take their elements from
// list values. Every new record goes to the top of the value heap.
#pragma once

#include <cstdint>

#include "store/element_records.h"
#include "store/value_heap.h"

namespace store {

// Buffers that ValueGeometryGet fills: as large as the element store's
// coordinate and count buffers, so that a picked element and a computed
// value decode alike.
constexpr int kValueGeometryFloats = kElementRecFloats;
constexpr int kValueGeometryInfoShorts = kElementAuxShorts;

// Lists.
// Twelve values in order; empty ones are skipped, lists give all their items
// (one level), other values their own handle. All empty: a list of no items.
ValueHandle ValueListCombine(ValueHandle v1, ValueHandle v2 = {}, ValueHandle v3 = {},
                             ValueHandle v4 = {}, ValueHandle v5 = {}, ValueHandle v6 = {},
                             ValueHandle v7 = {}, ValueHandle v8 = {}, ValueHandle v9 = {},
                             ValueHandle v10 = {}, ValueHandle v11 = {}, ValueHandle v12 = {});
// Items i..j (1-based); i = j gives the item itself. A non-list stands for a
// one-item list. Empty when the range is reversed or leaves the list.
ValueHandle ValueListItems(ValueHandle v, int i, int j);
// a's items then b's; a list made last is extended in place.
ValueHandle ValueListAppend(ValueHandle a, ValueHandle b);
// The value's items then n handles from the array, with the same in-place rule.
ValueHandle ValueListAppendArray(ValueHandle v, const ValueHandle* handles, int n);
// Batched building: 1 start, 2 add *handle, 3 finish into *handle.
int16_t ValueListBuild(int16_t mode, ValueHandle& handle);
// Every item resolved into free-standing geometry; one item gives the item.
ValueHandle ValueListResolve(ValueHandle list);
// 0 for the empty value, the count of a list, 1 otherwise.
int16_t ValueCount(ValueHandle v);
int16_t ValueKindGet(ValueHandle v);

// Numbers and strings.
ValueHandle ValueNumberMake(float x);
float ValueNumberGet(ValueHandle v);
// A string of 1 to 255 bytes; anything else gives the empty value.
ValueHandle ValueStringMake(const char* text, int length);
// Copies the string (through the first item) into buffer (256 bytes),
// stopping at a zero byte, and terminates it. 1 when it is not a string.
int16_t ValueStringGet(ValueHandle v, char* buffer, int16_t& length);

// Positions and references.
int16_t ValuePositionGet(ValueHandle v, int16_t& view, int16_t position[2]);
// Work file and element number of an element reference (element 0 for
// other values); 1 when the reference cannot be read.
int16_t ValueElementRef(ValueHandle v, int16_t& workFile, int16_t& element);

// Decodes the value (through its first item) into the shapes the element
// store delivers: kind, counts/info and coordinates. Buffers of at least
// kValueGeometryInfoShorts and kValueGeometryFloats.
int16_t ValueGeometryGet(ValueHandle v, int16_t& kind, int16_t* info, float* coords);

// Command codes.
// Turns a wheel, middle-button, key or popup event into a command-code value
// (kind 61); 1 when one was made into *out.
int16_t InputEventToValue(int16_t event, int16_t key, int16_t tag, ValueHandle& out);
// 0/1 set the hand-back flag, 5 reads it, 6 and 4 read a code, 2 and 3 act
// on a code (3 also redraws the design preview).
int16_t ValueCommandCode(int16_t mode, ValueHandle v = {});
// The exchange area forms set the flag to 2 before each wait, so that keys 3
// and 4 of the special keys also become codes.
void ValueCommandHandBackSet(int16_t flag);
// The preview a design operation shows while it waits for confirmation.
void ValuePreviewSet(ValueHandle v, int16_t colour);
// 0 off, 1 on, 2 draw while on, others draw always.
int16_t ValueHighlight(int16_t mode, ValueHandle v, int16_t colour);

// Element groups.
ValueHandle ElementGroupControl(int16_t mode, int16_t& group, ValueHandle v);
int16_t ElementGroupRemap(int16_t mode, ValueHandle v, int16_t oldGroup);

// Reset the batched build, the command-code and highlight state and the
// group table (start-up and tests).
void ValueListsReset();
void ValueCodesReset();

}  // namespace store
