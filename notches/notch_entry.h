// The entry fields of work-file-1 elements that the notch code reads and
// writes all the time: kind, grading size, owner code, owner record and
// master, with the journalled writes of the three link fields.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace notches {

struct NotchEntry {
  int16_t kind = 0;  // kind + 100 for a retired element, 0 free
  int16_t size = 0;
  int16_t ownerCode = 0;
  int16_t owner = 0;
  int16_t master = 0;
  bool Live() const { return kind >= 1 && kind <= 100; }
};

// false, with every field 0, for a number that names no entry.
bool NotchEntryRead(int16_t n, NotchEntry& out);
// Every entry 1 .. NotchElementCount() in order, read a block of index
// pages at a time (a block the page cache cannot give entry by entry), each
// handed to visit with its number; an entry that cannot be read is skipped.
void NotchEntriesWalk(const std::function<void(int16_t, const NotchEntry&)>& visit);
// Owner code, owner record and master in one journalled write; a negative
// argument keeps that field.
void NotchEntryLinksWrite(int16_t n, int16_t ownerCode, int16_t owner, int16_t master);
// The number of elements work file 1 has given out.
int16_t NotchElementCount();
// Every live element of kind 1 to 100 whose master field is `master` and,
// for a size above 0, whose size byte is `size`, in element order.
std::vector<int16_t> NotchCopiesOf(int16_t master, int16_t size);
// While one lives, NotchCopiesOf answers from an index of the masters' copies
// made by one walk over the entries (kept up by NotchEntryLinksWrite), not
// from a walk per question: for operations that ask for many copies.
class NotchCopyIndexScope {
 public:
  NotchCopyIndexScope();
  ~NotchCopyIndexScope();
  NotchCopyIndexScope(const NotchCopyIndexScope&) = delete;
  NotchCopyIndexScope& operator=(const NotchCopyIndexScope&) = delete;
};

// The copy of `master` in the size (master field `master`, kind 1 to 100);
// 0 when there is none.
int16_t NotchCopyInSize(int16_t master, int16_t size);

}  // namespace notches
