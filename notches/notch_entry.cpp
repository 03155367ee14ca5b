// Entry fields of the notch code's elements.
#include "notches/notch_entry.h"

#include <algorithm>
#include <unordered_map>

#include "store/elements/element_records.h"
#include "store/elements/entry_links.h"
#include "store/files/paged_file_stamp.h"
#include "store/files/work_file.h"

namespace notches {

namespace {
// The keys of a raw entry; the kind as the entry read gave it.
NotchEntry KeysOf(const uint8_t* e, int16_t kind) {
  const store::EntryLinks l = store::EntryLinksDecode(e);
  NotchEntry k;
  k.kind = kind;
  k.size = l.size;
  k.ownerCode = l.ownerCode;
  k.owner = l.owner;
  k.master = l.master;
  return k;
}

}  // namespace

NotchCopyIndex::NotchCopyIndex() {
  // One place more than the count, so that element numbers, which start at 1, index it directly.
  sizeOf.assign(static_cast<size_t>(std::max<int16_t>(NotchElementCount(), 0)) + 1, 0);
  // Taken before the walk: a write made while it runs leaves the stamp out of date, and
  // NotchCopiesOf then reads the entries again.
  stamp = store::PagedFileWriteStamp();
  NotchEntriesWalk([this](int16_t n, const NotchEntry& k) {
    // Free and retired elements and those without a master stay out. The walk goes upwards, so
    // each list is ascending without a sort.
    if (!k.Live() || k.master <= 0) return;
    byMaster[k.master].push_back(n);
    sizeOf[static_cast<size_t>(n)] = static_cast<uint8_t>(k.size);
  });
}

// The walk over all entries is made only when no index was handed in. The caller must keep `own`
// alive as long as it uses the reference.
NotchCopyIndex& NotchCopyIndexOf(NotchCopyIndex* given, std::optional<NotchCopyIndex>& own) {
  return given != nullptr ? *given : own.emplace();
}

int16_t NotchElementCount() {
  // A closed work file counts as empty, so the walk visits nothing and reads and link writes do
  // nothing.
  return store::WorkFileIsOpen(1) ? store::WorkFileSlot(1).elementCount : int16_t{0};
}

void NotchEntriesWalk(const std::function<void(int16_t, const NotchEntry&)>& visit) {
  const int count = NotchElementCount();
  constexpr int kBlock = 1024;
  std::vector<uint8_t> entries(static_cast<size_t>(kBlock) * store::kEntrySize);
  int first = 1;
  for (; first <= count; first += kBlock) {
    // For 2500 elements the blocks start at 1, 1025 and 2049, the last with 452 entries.
    const int n = std::min(kBlock, count - first + 1);
    if (store::ElementEntriesRead(1, static_cast<int16_t>(first), static_cast<int16_t>(n),
                                  entries.data()) != 0)
      break;
    for (int j = 0; j < n; ++j) {
      const uint8_t* e = &entries[static_cast<size_t>(j) * store::kEntrySize];
      visit(static_cast<int16_t>(first + j), KeysOf(e, e[0]));
    }
  }
  // After a failed block `first` still names its start, so that block and all after it are read
  // singly. After a full walk it lies beyond the count and nothing is visited twice.
  NotchEntry k;
  for (int n = first; n <= count; ++n)
    if (NotchEntryRead(static_cast<int16_t>(n), k)) visit(static_cast<int16_t>(n), k);
}

bool NotchEntryRead(int16_t n, NotchEntry& out) {
  // Cleared before any check, so a caller that ignores the answer sees kind 0, which is not live.
  out = NotchEntry{};
  if (n < 1 || n > NotchElementCount()) return false;
  uint8_t e[store::kEntrySize];
  int16_t kind = 0;
  if (store::ElementEntryRawIo(1, store::kEntryRead, n, &kind, e) != 0) return false;
  out = KeysOf(e, kind);
  return true;
}

void NotchEntryLinksWrite(int16_t n, int16_t ownerCode, int16_t owner, int16_t master,
                          NotchCopyIndex* copies) {
  if (n < 1 || n > NotchElementCount()) return;
  uint8_t e[store::kEntrySize];
  int16_t kind = 0;
  if (store::ElementEntryRawIo(1, store::kEntryRead, n, &kind, e) != 0) return;
  uint8_t before[store::kEntrySize];
  std::copy(e, e + store::kEntrySize, before);
  store::EntryLinks l = store::EntryLinksDecode(e);
  // Zero is written like any other value and clears the field; only a negative argument keeps it.
  if (ownerCode >= 0) l.ownerCode = static_cast<uint8_t>(ownerCode & 0xFF);
  if (owner >= 0) l.owner = owner;
  if (master >= 0) l.master = master;
  store::EntryLinksEncode(l, e);
  // An entry that would not change is not written, so the write count does not move and an index
  // stays current.
  if (std::equal(e, e + store::kEntrySize, before)) return;
  store::ElementEntryIo(1, store::kEntryWrite, n, &kind, e);
  // The element is not taken out of its former master's list. The write makes the stamp differ,
  // and NotchCopiesOf then checks the master of each listed entry.
  if (copies != nullptr && master > 0) {
    NotchCopyIndex& c = *copies;
    std::vector<int16_t>& list = c.byMaster[master];
    if (std::find(list.begin(), list.end(), n) == list.end()) {
      // Inserted in order, as the walk would have left it: 7 goes between 4 and 9.
      list.insert(std::upper_bound(list.begin(), list.end(), n), n);
      // Whatever the write did, the sizes read by the walk no longer tell.
      c.stamp = ~uint64_t{0};
    }
  }
}

// Answers in one of three ways: from a current index without reading entries, from an outdated
// index by checking its candidates again, or without an index by reading every entry.
std::vector<int16_t> NotchCopiesOf(int16_t master, int16_t size, const NotchCopyIndex* copies) {
  std::vector<int16_t> out;
  if (master < 1) return out;
  NotchEntry k;
  if (copies != nullptr) {
    const NotchCopyIndex& c = *copies;
    const auto it = c.byMaster.find(master);
    // A master missing from the index has no copies, without a search. This holds only if master
    // links written during the operation are handed the same index.
    if (it == c.byMaster.end()) return out;
    if (c.stamp == store::PagedFileWriteStamp()) {
      for (int16_t n : it->second)
        if (size <= 0 || c.sizeOf[static_cast<size_t>(n)] == size) out.push_back(n);
      return out;
    }
    for (int16_t n : it->second) {
      if (!NotchEntryRead(n, k) || !k.Live() || k.master != master) continue;
      if (size > 0 && k.size != size) continue;
      out.push_back(n);
    }
    return out;
  }
  const int16_t count = NotchElementCount();
  // The test n > 0 ends the loop at a count of 32767, where the next step would wrap to a negative
  // number.
  for (int16_t n = 1; n <= count && n > 0; ++n) {
    if (!NotchEntryRead(n, k) || !k.Live() || k.master != master) continue;
    if (size > 0 && k.size != size) continue;
    out.push_back(n);
  }
  return out;
}

int16_t NotchCopyInSize(int16_t master, int16_t size, const NotchCopyIndex* copies) {
  // The list is ascending, so of several copies in a size the one with the lowest element number
  // is taken.
  const std::vector<int16_t> found = NotchCopiesOf(master, size, copies);
  return found.empty() ? int16_t{0} : found.front();
}

}  // namespace notches
