// The fields of an element's index entry that the seam code reads and
// writes again and again: kind, grading size, owner code, owner record,
// group and master. One raw read gives them all; the writes go through the
// journalled field access of the store.
#pragma once

#include <cstdint>
#include <functional>

namespace seams {

struct EntryKeys {
  int16_t kind = 0;       // byte 0: kind + 100 for a retired element, 0 free
  int16_t size = 0;       // byte 2: grading size
  int16_t colour = 0;     // byte 3
  int16_t ownerCode = 0;  // byte 7
  int16_t group = 0;      // bytes 8-9
  int16_t owner = 0;      // bytes 10-11: owner record
  int16_t master = 0;     // bytes 18-19: graded master
  bool Live() const { return kind >= 1 && kind <= 100; }
};

// Element n of work file 1 (of work file 2 for a negative n). false, with
// every key 0, for a number that names no entry.
bool EntryKeysRead(int16_t n, EntryKeys& out);
// The keys of a raw 32-byte entry (as the store's bulk entry read gives it).
void EntryKeysDecode(const uint8_t* entry, EntryKeys& out);

// Calls visit(n, keys) for every element number 1..count of work file 1, in
// number order, the entries read a block at a time (one walk over the index
// pages rather than a cache lookup per element). Numbers whose entry cannot
// be read are skipped.
void EntryKeysEach(const std::function<void(int16_t, const EntryKeys&)>& visit);

// Owner code, owner record and master of element n of work file 1 in one
// journalled write; a negative argument keeps that field as it is.
void EntryOwnerWrite(int16_t n, int16_t ownerCode, int16_t owner, int16_t master);

// The group number (entry bytes 8-9) of element n of work file 1, in one
// journalled write.
void EntryGroupWrite(int16_t n, int16_t group);

// The number of elements work file 1 (2 for slot 2) has ever given out: the
// bound of every walk over its elements.
int16_t ElementCountOf(int16_t slot);

}  // namespace seams
