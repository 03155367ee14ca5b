// The entry fields of work-file-1 elements that the notch code reads and
// writes all the time: kind, grading size, owner code, owner record and
// master, with the journalled writes of the three link fields.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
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

class NotchCopyIndex;

// Owner code, owner record and master in one journalled write; a negative
// argument keeps that field. A master written is noted in the running
// operation's copy index (`copies`; none outside such an operation).
void NotchEntryLinksWrite(int16_t n, int16_t ownerCode, int16_t owner, int16_t master,
                          NotchCopyIndex* copies = nullptr);
// The number of elements work file 1 has given out.
int16_t NotchElementCount();
// An index of the masters' copies made by one walk over the entries, by the
// outermost operation that asks for many copies and handed down to every
// call that asks for copies or writes master links (an inner operation run
// alone makes its own). NotchCopiesOf given one answers from it, not from a
// walk per question; the writes handed it keep it up.
class NotchCopyIndex {
 public:
  NotchCopyIndex();
  NotchCopyIndex(const NotchCopyIndex&) = delete;
  NotchCopyIndex& operator=(const NotchCopyIndex&) = delete;

  // The copies of each master, ascending by element.
  std::unordered_map<int16_t, std::vector<int16_t>> byMaster;
  // The size byte of every indexed copy, and the write count of the work
  // files when the walk read them: while nothing has been written since,
  // the index answers without reading an entry again.
  std::vector<uint8_t> sizeOf;  // by element number
  uint64_t stamp = 0;
};
// The index an operation works with: the one its caller handed it, or
// else one it makes in `own` for itself.
NotchCopyIndex& NotchCopyIndexOf(NotchCopyIndex* given, std::optional<NotchCopyIndex>& own);
// Every live element of kind 1 to 100 whose master field is `master` and,
// for a size above 0, whose size byte is `size`, in element order; from the
// operation's copy index when it is given one.
std::vector<int16_t> NotchCopiesOf(int16_t master, int16_t size,
                                   const NotchCopyIndex* copies = nullptr);

// The copy of `master` in the size (master field `master`, kind 1 to 100);
// 0 when there is none.
int16_t NotchCopyInSize(int16_t master, int16_t size, const NotchCopyIndex* copies = nullptr);

}  // namespace notches
