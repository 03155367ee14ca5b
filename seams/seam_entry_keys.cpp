// Reading and writing the entry fields of the seam code's elements.
#include "seams/seam_entry_keys.h"

#include <algorithm>
#include <vector>

#include "store/element_records.h"
#include "store/le_codec.h"
#include "store/work_file.h"

namespace seams {

namespace {

// Gives the seam code typed access to a few fields inside the raw bytes of an element's entry.
// Reads decode them at the fixed offsets below; writes read the entry, patch only the fields
// concerned and write it back whole if something changed. Both directions share the offsets, so
// they must stay in line with the stored layout.
constexpr int kEntSize = 2;
constexpr int kEntColour = 3;
constexpr int kEntOwnerCode = 7;
constexpr int kEntGroup = 8;
constexpr int kEntOwner = 10;
constexpr int kEntMaster = 18;

}  // namespace

// A closed slot counts as empty, so the range checks of the functions below reject every number in
// it.
int16_t ElementCountOf(int16_t slot) {
  if (!store::WorkFileIsOpen(slot)) return 0;
  return store::WorkFileSlot(slot).elementCount;
}

// The buffer must hold at least 20 bytes, since the master takes bytes 18 and 19.
void EntryKeysDecode(const uint8_t* e, EntryKeys& out) {
  out.kind = e[0];
  out.size = e[kEntSize];
  out.colour = e[kEntColour];
  out.ownerCode = e[kEntOwnerCode];
  out.group = store::LeShortGet(e + kEntGroup);
  out.owner = store::LeShortGet(e + kEntOwner);
  out.master = store::LeShortGet(e + kEntMaster);
}

// Reads in blocks of 1024: 2500 elements make blocks starting at 1, 1025 and 2049, the last with
// 452. The count is taken once and a block is read before its visits, so a visitor's changes to
// later entries of that block are not seen.
void EntryKeysEach(const std::function<void(int16_t, const EntryKeys&)>& visit) {
  const int count = ElementCountOf(1);
  constexpr int kBlock = 1024;
  std::vector<uint8_t> entries(static_cast<size_t>(kBlock) * store::kEntrySize);
  for (int first = 1; first <= count; first += kBlock) {
    const int n = std::min(kBlock, count - first + 1);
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
  // A negative number names an element of slot 2: -7 reads element 7 there.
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
  const uint8_t codeBefore = e[kEntOwnerCode];
  const int16_t ownerBefore = store::LeShortGet(e + kEntOwner);
  const int16_t masterBefore = store::LeShortGet(e + kEntMaster);
  // A negative argument leaves its field alone, while 0 is written and clears it.
  if (ownerCode >= 0) e[kEntOwnerCode] = static_cast<uint8_t>(ownerCode & 0xFF);
  if (owner >= 0) store::LeShortPut(e + kEntOwner, owner);
  if (master >= 0) store::LeShortPut(e + kEntMaster, master);
  // Nothing journalled when nothing changes.
  if (e[kEntOwnerCode] == codeBefore && store::LeShortGet(e + kEntOwner) == ownerBefore &&
      store::LeShortGet(e + kEntMaster) == masterBefore)
    return;
  store::ElementEntryIo(1, store::kEntryWrite, n, &kind, e);
}

void EntryGroupWrite(int16_t n, int16_t group) {
  if (n < 1 || n > ElementCountOf(1)) return;
  uint8_t e[store::kEntrySize];
  int16_t kind = 0;
  if (store::ElementEntryRawIo(1, store::kEntryRead, n, &kind, e) != 0) return;
  // Unlike in EntryOwnerWrite, a negative group is a value to store.
  if (store::LeShortGet(e + kEntGroup) == group) return;
  store::LeShortPut(e + kEntGroup, group);
  store::ElementEntryIo(1, store::kEntryWrite, n, &kind, e);
}

}  // namespace seams
