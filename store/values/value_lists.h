// Everyday operations on values: lists (combine, slice, append, batched
// build), kind and count, numbers and strings, and the element references of
// picked values. Every new record goes to the top of the value heap. The
// decoding of a value into plain coordinates is geometry/values/value_decode.h, the
// command codes, highlighting and element groups display/value_codes.h, the
// screen position of a value display/views/view.h.
#pragma once

#include <cstdint>
#include <vector>

#include "store/elements/element_records.h"
#include "store/values/value_heap.h"

namespace store {

// Buffers that ValueGeometryGet (geometry/values/value_decode.h) fills: as large as the element store's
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
// Every item in order, read from the heap at once (a non-list: itself; the
// empty value: none); for walks over long lists.
std::vector<ValueHandle> ValueListHandles(ValueHandle v);
// a's items then b's; a list made last is extended in place.
ValueHandle ValueListAppend(ValueHandle a, ValueHandle b);
// The value's items then n handles from the array, with the same in-place rule.
ValueHandle ValueListAppendArray(ValueHandle v, const ValueHandle* handles, int n);
// Batched building: 1 start, 2 add *handle, 3 finish into *handle.
int16_t ValueListBuild(int16_t mode, ValueHandle& handle);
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

// References.
// Work file and element number of an element reference (element 0 for
// other values); 1 when the reference cannot be read.
int16_t ValueElementRef(ValueHandle v, int16_t& workFile, int16_t& element);

// Reset the batched build (start-up and tests).
void ValueListsReset();

}  // namespace store
