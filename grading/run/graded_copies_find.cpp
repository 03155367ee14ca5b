// The graded copies of an element.
#include "grading/run/graded_copies_find.h"

#include "store/elements/element_records.h"
#include "store/files/le_codec.h"
#include "store/files/work_file.h"

namespace grading {

namespace {
// Byte offsets in an element's 32-byte index entry; the master is a little-endian short, so it
// takes bytes 18 and 19.
constexpr int kEntryKind = 0, kEntrySize = 2, kEntryMaster = 18;

struct Entry {
  int16_t kind = 0, size = 0, master = 0;
};

// False for an entry that cannot be read or whose kind lies outside 1 to kKindRetired - 1, so
// callers see live elements only.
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
  // With no master there is nothing to match, so the walk is skipped. A size outside 1..100 leaves
  // the table empty, yet the result is still 0.
  if (master == 0) {
    if (own.size >= 1 && own.size <= kGradedSizes) table[static_cast<size_t>(own.size)] = element;
    return 0;
  }
  // Every entry looked at once, a block of index pages at a time.
  struct Walk {
    int16_t master;
    std::array<int16_t, kGradedSizes + 1>* table;
  } walk{master, &table};
  const int16_t count = store::WorkFileSlot(1).elementCount;
  store::ElementEntriesVisit(
      1, 1, count,
      [](void* context, int16_t n, const uint8_t* entry) {
        const Walk& w = *static_cast<const Walk*>(context);
        const int kind = entry[kEntryKind], size = entry[kEntrySize];
        if (kind < 1 || kind >= store::kKindRetired) return;
        if (store::LeShortGet(entry + kEntryMaster) != w.master) return;
        // The size is a raw byte and can reach 255, so the range check keeps the write inside the
        // table. When two copies share a size, the one visited last stays.
        if (size >= 1 && size <= kGradedSizes) (*w.table)[static_cast<size_t>(size)] = n;
      },
      &walk);
  return 0;
}

}  // namespace grading
