// Reading and writing the entry fields of the seam code's elements.
#include "seams/records/seam_entry_keys.h"

#include <algorithm>
#include <vector>

#include "store/elements/element_records.h"
#include "store/elements/entry_links.h"
#include "store/files/work_file.h"

namespace seams {

// Turns raw index entries into EntryKeys and writes changed links back. Reads and walks are
// bounded by the element count, which is 0 for a closed work file, so nothing is then read or
// visited. The two writers read the entry raw, decode its links, replace the wanted fields and
// write through the other access call, but only when a value differs.
int16_t ElementCountOf(int16_t slot) {
  if (!store::WorkFileIsOpen(slot)) return 0;
  return store::WorkFileSlot(slot).elementCount;
}

void EntryKeysDecode(const uint8_t* e, EntryKeys& out) {
  const store::EntryLinks l = store::EntryLinksDecode(e);
  out.kind = l.kind;
  out.size = l.size;
  out.colour = l.colour;
  out.ownerCode = l.ownerCode;
  out.group = l.group;
  out.owner = l.owner;
  out.master = l.master;
}

// The count is taken once, so elements added by visit are not reached. In a bulk-read block, visit
// gets keys as they stood before the block's first call, even if an earlier call changed them.
void EntryKeysEach(const std::function<void(int16_t, const EntryKeys&)>& visit) {
  const int count = ElementCountOf(1);
  constexpr int kBlock = 1024;
  std::vector<uint8_t> entries(static_cast<size_t>(kBlock) * store::kEntrySize);
  for (int first = 1; first <= count; first += kBlock) {
    // With 2500 elements the blocks start at 1, 1025 and 2049 and hold 1024, 1024 and 452 entries.
    const int n = std::min(kBlock, count - first + 1);
    // A failed block read falls back to single reads, so one bad entry does not lose its whole
    // block.
    const bool bulk = store::ElementEntriesRead(1, static_cast<int16_t>(first),
                                                static_cast<int16_t>(n), entries.data()) == 0;
    for (int j = first; j < first + n; ++j) {
      EntryKeys k;
      if (bulk)
        EntryKeysDecode(&entries[static_cast<size_t>(j - first) * store::kEntrySize], k);
      else if (!EntryKeysRead(static_cast<int16_t>(j), k))
        continue;
      visit(static_cast<int16_t>(j), k);
    }
  }
}

bool EntryKeysRead(int16_t n, EntryKeys& out) {
  out = EntryKeys{};
  // The sign picks the work file: -5 is element 5 of file 2, and 0 fails the range check below.
  const int16_t slot = n < 0 ? 2 : 1;
  const int16_t number = static_cast<int16_t>(n < 0 ? -n : n);
  if (number < 1 || number > ElementCountOf(slot)) return false;
  uint8_t e[store::kEntrySize];
  int16_t kind = 0;
  if (store::ElementEntryRawIo(slot, store::kEntryRead, number, &kind, e) != 0) return false;
  EntryKeysDecode(e, out);
  return true;
}

void EntryOwnerWrite(int16_t n, int16_t ownerCode, int16_t owner, int16_t master) {
  if (n < 1 || n > ElementCountOf(1)) return;
  uint8_t e[store::kEntrySize];
  int16_t kind = 0;
  if (store::ElementEntryRawIo(1, store::kEntryRead, n, &kind, e) != 0) return;
  const store::EntryLinks before = store::EntryLinksDecode(e);
  store::EntryLinks l = before;
  // Zero is a real value here and clears the field; only the low byte of the code is kept, so 256
  // would store 0.
  if (ownerCode >= 0) l.ownerCode = static_cast<uint8_t>(ownerCode & 0xFF);
  if (owner >= 0) l.owner = owner;
  if (master >= 0) l.master = master;
  // Nothing journalled when nothing changes.
  if (l.ownerCode == before.ownerCode && l.owner == before.owner && l.master == before.master)
    return;
  store::EntryLinksEncode(l, e);
  store::ElementEntryIo(1, store::kEntryWrite, n, &kind, e);
}

void EntryGroupWrite(int16_t n, int16_t group) {
  if (n < 1 || n > ElementCountOf(1)) return;
  uint8_t e[store::kEntrySize];
  int16_t kind = 0;
  if (store::ElementEntryRawIo(1, store::kEntryRead, n, &kind, e) != 0) return;
  store::EntryLinks l = store::EntryLinksDecode(e);
  if (l.group == group) return;
  // The other links go back with the values just decoded.
  l.group = group;
  store::EntryLinksEncode(l, e);
  store::ElementEntryIo(1, store::kEntryWrite, n, &kind, e);
}

}  // namespace seams
