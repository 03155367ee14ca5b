// See graded_copies_find.h.
#include "grading/graded_copies_find.h"

#include "store/element_records.h"
#include "store/le_codec.h"
#include "store/work_file.h"

namespace grading {

namespace {
constexpr int kEntryKind = 0, kEntrySize = 2, kEntryMaster = 18;

struct Entry {
  int16_t kind = 0, size = 0, master = 0;
};

// False when the entry cannot be read or its kind lies outside 1 to kKindRetired - 1.
bool Read(int16_t n, Entry& e) {
  uint8_t entry[32] = {};
  int16_t kind = 0;
  if (store::ElementEntryRawIo(1, 1, n, &kind, entry) != 0) return false;
  e.kind = entry[kEntryKind];
  e.size = entry[kEntrySize];
  e.master = store::LeShortGet(entry + kEntryMaster);
  return e.kind >= 1 && e.kind < store::kKindRetired;
}
}  // namespace

int16_t GradedCopiesFind(int16_t element, std::array<int16_t, kGradedSizes + 1>& table,
                         int16_t& size) {
  table.fill(0);
  size = 0;
  Entry own;
  if (!Read(element, own)) return 1;
  size = own.size;
  const int16_t master = own.master != 0 ? own.master : 0;
  // Without a master there is nothing to search for: the element stands alone, and a size outside
  // 1 to kGradedSizes leaves the table all zero.
  if (master == 0) {
    if (own.size >= 1 && own.size <= kGradedSizes) table[static_cast<size_t>(own.size)] = element;
    return 0;
  }
  const int16_t count = store::WorkFileSlot(1).elementCount;
  // The n >= 1 test ends the loop when count is 32767 and ++n wraps negative.
  for (int16_t n = 1; n >= 1 && n <= count; ++n) {
    Entry e;
    if (!Read(n, e) || e.master != master) continue;
    // The highest number wins: if elements 5 and 9 both have size 3, table[3] ends as 9.
    if (e.size >= 1 && e.size <= kGradedSizes) table[static_cast<size_t>(e.size)] = n;
  }
  return 0;
}

}  // namespace grading
