// See graded_linked_copies.h.
#include "grading/graded_linked_copies.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "geometry/value_access.h"
#include "grading/graded_copies.h"
#include "store/element_ops.h"
#include "store/element_records.h"
#include "store/le_codec.h"
#include "store/value_heap.h"
#include "store/work_file.h"
#include "store/heap_slot_modes.h"

namespace grading {

namespace {

constexpr int kEntryKind = 0, kEntrySize = 2, kEntryLink = 10, kEntryGroup = 18;
constexpr int16_t kNotchDefKind = 91;
constexpr int kBlockBytes = 256;
// Columns of a notch definition block that list elements.
constexpr int kChainCount = 4, kChainAt = 6, kChainMax = 10;
constexpr int kForwardCount = 46, kForwardAt = 48, kForwardMax = 9;
constexpr int kBackwardCount = 148, kBackwardAt = 150, kBackwardMax = 10;
constexpr double kFar = 9999.0;
constexpr int16_t kHeapSlot = 81 + 2;

bool MidPoint(int16_t n, geometry::PointF& p) { return GradingElementMidPointGet(n, p); }

// The keys of a raw 32-byte entry, as GradingElementKeysGet reads them.
int16_t EntryKeys(const uint8_t* entry, int16_t& kind, int16_t& group, int16_t& size,
                  int16_t& link) {
  kind = entry[kEntryKind];
  size = static_cast<int8_t>(entry[kEntrySize]);
  link = store::LeShortGet(entry + kEntryLink);
  group = store::LeShortGet(entry + kEntryGroup);
  return kind <= 0 || kind >= store::kKindRetired ? int16_t{1} : int16_t{0};
}

}  // namespace

int16_t GradingElementKeysGet(int16_t n, int16_t& kind, int16_t& group, int16_t& size,
                              int16_t& link) {
  kind = group = size = link = 0;
  if (n < 1) return 1;
  uint8_t entry[32] = {};
  int16_t k = 0;
  if (store::ElementEntryRawIo(1, 1, n, &k, entry) != 0) return 1;
  return EntryKeys(entry, kind, group, size, link);
}

namespace {

// The copies of the rows of every list, in one walk over the elements (the
// rows of one list are matched as if that list were walked alone). The
// number of copies found per list into found.
void ListsCopiesFind(const std::vector<std::vector<LinkedCopiesRow>*>& lists,
                     std::vector<int16_t>& references, std::vector<int16_t>& found) {
  references.assign(lists.size(), 0);
  found.assign(lists.size(), 0);
  // Each row's group and its master's mid point; rows by group.
  struct Master {
    geometry::PointF mid{};
    bool hasMid = false;
    LinkedCopiesRow* row = nullptr;
    size_t list = 0;
    std::array<double, kLinkedSizes + 1> distance{};
  };
  std::vector<Master> masters;
  for (size_t l = 0; l < lists.size(); ++l)
    for (LinkedCopiesRow& r : *lists[l]) {
      r.copy.fill(0);
      masters.push_back({});
      masters.back().row = &r;
      masters.back().list = l;
      masters.back().distance.fill(kFar);
    }
  const int16_t count = store::WorkFileSlot(1).elementCount;
  if (masters.empty() || count < 1) return;
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlot);
  std::unordered_multimap<int16_t, size_t> byGroup;
  for (size_t i = 0; i < masters.size(); ++i) {
    const int16_t element = masters[i].row->element;
    int16_t kind = 0, group = 0, size = 0, link = 0;
    GradingElementKeysGet(element, kind, group, size, link);
    if (group == 0) group = element;
    masters[i].hasMid = MidPoint(group, masters[i].mid);
    byGroup.emplace(group, i);
    if (masters[i].row == lists[masters[i].list]->data()) {
      int16_t mk = 0, mg = 0, ms = 0, ml = 0;
      GradingElementKeysGet(group, mk, mg, ms, ml);
      references[masters[i].list] = ms;
    }
  }
  store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
  // The entries are read a page of them at a time.
  constexpr int kChunk = 256;
  std::vector<uint8_t> entries(static_cast<size_t>(kChunk) * 32);
  for (int first = 1; first <= count; first += kChunk) {
    const int16_t take = static_cast<int16_t>(std::min(kChunk, count - first + 1));
    const bool paged =
        store::ElementEntriesRead(1, static_cast<int16_t>(first), take, entries.data()) == 0;
    for (int j = 0; j < take; ++j) {
      const auto n = static_cast<int16_t>(first + j);
      int16_t kind = 0, group = 0, size = 0, link = 0;
      if ((paged ? EntryKeys(entries.data() + 32 * j, kind, group, size, link)
                 : GradingElementKeysGet(n, kind, group, size, link)) != 0)
        continue;
      if (size < 1 || size > kLinkedSizes) continue;
      if (group == 0) group = n;
      auto [from, to] = byGroup.equal_range(group);
      if (from == to) continue;
      geometry::PointF mid{};
      const bool hasMid =
          paged ? GradingElementMidPointByEntry(n, entries.data() + 32 * j, mid) : MidPoint(n, mid);
      store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
      for (auto it = from; it != to; ++it) {
        Master& m = masters[it->second];
        const double d = hasMid && m.hasMid
                             ? std::hypot(double(mid.x) - m.mid.x, double(mid.y) - m.mid.y)
                             : kFar;
        if (d < m.distance[size]) {
          if (m.row->copy[size] == 0) ++found[m.list];
          m.distance[size] = d;
          m.row->copy[size] = n;
        }
      }
    }
  }
  for (size_t l = 0; l < lists.size(); ++l) {
    const std::vector<LinkedCopiesRow>& rows = *lists[l];
    if (rows.size() == 1 && found[l] == 1)
      for (int sz = 1; sz <= kLinkedSizes; ++sz)
        if (rows[0].copy[sz] != 0) references[l] = static_cast<int16_t>(sz);
  }
}

// The chain elements or marks of a notch definition listed into rows;
// false for anything but a sound notch definition.
bool LinkedRowsList(int16_t mode, int16_t record, int16_t block,
                    std::vector<LinkedCopiesRow>& rows) {
  rows.clear();
  // Zeroed for each read as fresh lists would be, without allocating them
  // anew for every notch definition read.
  static std::vector<float> rec;
  static std::vector<int16_t> aux;
  rec.assign(store::kElementRecFloats + 2, 0.0f);
  aux.assign(store::kElementAuxShorts, 0);
  int16_t kind = 0, attrs[store::kAttrCount] = {};
  float extent[4];
  if (record < 1 ||
      store::ElementGet(1, record, &kind, attrs, extent, rec.data(), aux.data()) != 0 ||
      kind != kNotchDefKind)
    return false;
  const int16_t blocks = aux[0];
  if (blocks != 1 && blocks != 2 && blocks != 4) return false;
  if (block < 0 || block > blocks) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(rec.data());
  auto add = [&](int16_t element, int b) {
    if (element != 0 && rows.size() < static_cast<size_t>(kLinkedListMax)) {
      LinkedCopiesRow r;
      r.element = element;
      r.block = static_cast<int16_t>(b + 1);
      rows.push_back(r);
    }
  };
  // A count outside its column is read as the column's length at most.
  auto bounded = [](int16_t n, int max) { return n < 0 ? 0 : (n > max ? max : int{n}); };
  for (int b = 0; b < blocks; ++b) {
    if (block != 0 && b + 1 != block) continue;
    const uint8_t* at = bytes + b * kBlockBytes;
    if (mode == kLinkedChains) {
      const int n = bounded(store::LeShortGet(at + kChainCount), kChainMax);
      for (int i = 0; i < n; ++i) add(store::LeShortGet(at + kChainAt + 2 * i), b);
    } else if (mode == kLinkedMarks) {
      const int f = bounded(store::LeShortGet(at + kForwardCount), kForwardMax);
      for (int i = 0; i < f; ++i) add(store::LeShortGet(at + kForwardAt + 2 * i), b);
      const int k = bounded(store::LeShortGet(at + kBackwardCount), kBackwardMax);
      for (int i = k - 1; i >= 0; --i) add(store::LeShortGet(at + kBackwardAt + 2 * i), b);
    } else {
      rows.clear();
      return false;
    }
  }
  return true;
}

// What GradedLinkedCopiesFind gives once the rows are found.
int16_t LinkedResult(int16_t found, int16_t listedReference, int16_t& referenceSize,
                     std::vector<LinkedCopiesRow>& rows) {
  if (found == 0) {
    rows.clear();
    return 0;
  }
  referenceSize = listedReference;
  return static_cast<int16_t>(rows.size());
}

}  // namespace

int16_t GradedListCopiesFind(std::vector<LinkedCopiesRow>& rows, int16_t& referenceSize) {
  std::vector<int16_t> references, found;
  ListsCopiesFind({&rows}, references, found);
  referenceSize = references[0];
  return found[0];
}

int16_t GradedLinkedCopiesFind(int16_t mode, int16_t record, int16_t block, int16_t& referenceSize,
                               std::vector<LinkedCopiesRow>& rows) {
  referenceSize = 0;
  if (!LinkedRowsList(mode, record, block, rows)) return 0;
  int16_t listedReference = 0;
  const int16_t found = GradedListCopiesFind(rows, listedReference);
  return LinkedResult(found, listedReference, referenceSize, rows);
}

int16_t GradedLinkedChainsMarksFind(int16_t record, int16_t block, int16_t& chainReference,
                                    std::vector<LinkedCopiesRow>& chains, int16_t& markReference,
                                    std::vector<LinkedCopiesRow>& marks) {
  chainReference = markReference = 0;
  marks.clear();
  if (!LinkedRowsList(kLinkedChains, record, block, chains)) return 0;
  LinkedRowsList(kLinkedMarks, record, block, marks);
  std::vector<int16_t> references, found;
  ListsCopiesFind({&chains, &marks}, references, found);
  LinkedResult(found[1], references[1], markReference, marks);
  return LinkedResult(found[0], references[0], chainReference, chains);
}

}  // namespace grading
