// The grading keys of an element and the graded copies of the seam chains and marks of a notch
// definition.
#include "grading/run/graded_linked_copies.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "geometry/values/value_access.h"
#include "grading/run/graded_copies.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/le_codec.h"
#include "store/files/paged_file_stamp.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"
#include "store/values/heap_slot_modes.h"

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

// A line's or a notch mark's mid point comes straight from its record, so
// such an element always has one. Any other kind is measured before it
// counts.
bool MidAlwaysKnown(int kind) { return kind == store::kKindLine || kind == store::kKindNotchMark; }

// Near enough a line's or a mark's mid point, from its record's points
// alone, to tell a copy well inside the 9999 limit from one that needs its
// mid point measured.
bool RoughMidPoint(int16_t kind, const float* rec, geometry::PointF& p) {
  if (kind == store::kKindNotchMark) {
    p = {rec[0], rec[1]};
    return true;
  }
  if (kind != store::kKindLine) return false;
  p = {static_cast<float>((double(rec[0]) + rec[2]) / 2),
       static_cast<float>((double(rec[1]) + rec[3]) / 2)};
  return true;
}

// Whether rough mid points a and b lie so far inside the 9999 limit that
// their measured mid points, a rounding apart, do too.
bool WellWithinLimit(const geometry::PointF& a, const geometry::PointF& b) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  const double slack =
      1.0 + 1e-5 * (std::fabs(a.x) + std::fabs(a.y) + std::fabs(b.x) + std::fabs(b.y));
  const double within = kFar - slack;
  return within > 0 && dx * dx + dy * dy < within * within;
}

// Mid points kept from one search to the next, by element number, held in
// memory only. A kept point was worked out from the element's record alone
// (a line's or a mark's), so it holds while the element's entry still
// points at the same record and nothing was written to the record's pages
// since (store::ElementRecordWriteStamp): a moved, rewritten, deleted or
// undone element, or another drawing, finds its point stale and works it
// out again.
struct KeptMid {
  uint64_t stamp = 0;     // the write count when worked out; 0 none
  uint8_t where[7] = {};  // entry byte 0 and bytes 12-17: kind and record place
  uint8_t known = 0;      // KeptKnown bits
  geometry::PointF rough{};
  geometry::PointF exact{};
};
enum KeptKnown : uint8_t { kRoughKnown = 1, kRoughHas = 2, kExactKnown = 4, kExactHas = 8 };
constexpr int kEntryPlace = 12, kEntryPlaceBytes = 6;

std::vector<KeptMid>& KeptMids() {
  static std::vector<KeptMid> kept;
  return kept;
}

// Element n's kept point with the entry the search read, emptied (and
// placed at the entry's record) unless it still holds.
KeptMid& KeptFor(int16_t n, const uint8_t* entry, const store::RecordWriteStamps& stamps) {
  std::vector<KeptMid>& kept = KeptMids();
  if (static_cast<size_t>(n) >= kept.size()) kept.resize(static_cast<size_t>(n) + 1);
  KeptMid& k = kept[static_cast<size_t>(n)];
  const bool holds = k.stamp != 0 && k.where[0] == entry[kEntryKind] &&
                     std::memcmp(k.where + 1, entry + kEntryPlace, kEntryPlaceBytes) == 0 &&
                     (stamps.Latest() <= k.stamp || stamps.Of(entry) <= k.stamp);
  if (!holds) {
    k = KeptMid{};
    k.where[0] = entry[kEntryKind];
    std::memcpy(k.where + 1, entry + kEntryPlace, kEntryPlaceBytes);
  }
  return k;
}

// The stamp a point worked out now is kept under.
void KeptStamp(KeptMid& k) { k.stamp = std::max<uint64_t>(store::PagedFileWriteStamp(), 1); }

// The rough mid point of a line or a mark, from its record; false for
// other kinds or a record that cannot be read.
bool KeptRough(int16_t n, const uint8_t* entry, const store::RecordWriteStamps& stamps,
               geometry::PointF& p) {
  if (!MidAlwaysKnown(entry[kEntryKind])) return false;
  KeptMid& k = KeptFor(n, entry, stamps);
  if ((k.known & kRoughKnown) == 0) {
    KeptStamp(k);
    float rec[10];
    int16_t pk = 0;
    const bool has =
        store::ElementPointsGetByEntry(1, entry, &pk, rec) == 0 && RoughMidPoint(pk, rec, k.rough);
    k.known |= has ? kRoughKnown | kRoughHas : kRoughKnown;
  }
  p = k.rough;
  return (k.known & kRoughHas) != 0;
}

// Mid points measured while candidates are weighed: kept from one search
// to the next where they come from the record alone, else each element
// measured once in this search.
class MidCache {
 public:
  MidCache(const uint8_t* entries, const store::RecordWriteStamps& stamps)
      : entries_(entries), stamps_(stamps) {}
  bool Get(int16_t n, geometry::PointF& p) {
    const uint8_t* entry = entries_ + static_cast<size_t>(n - 1) * 32;
    if (MidAlwaysKnown(entry[kEntryKind])) {
      KeptMid& k = KeptFor(n, entry, stamps_);
      if ((k.known & kExactKnown) == 0) {
        const uint64_t stamp = k.stamp;
        KeptStamp(k);
        geometry::PointF q{};
        bool fromRecord = false;
        const bool has = GradingElementMidPointGet(n, q, fromRecord);
        if (!fromRecord) {
          k.stamp = stamp;
          return Measured(n, p);
        }
        k.exact = q;
        k.known |= has ? kExactKnown | kExactHas : kExactKnown;
      }
      p = k.exact;
      return (k.known & kExactHas) != 0;
    }
    return Measured(n, p);
  }

 private:
  bool Measured(int16_t n, geometry::PointF& p) {
    auto [it, fresh] = mids_.try_emplace(n);
    if (fresh) {
      it->second.has = MidPoint(n, it->second.point);
      // A curve's measure may leave values on the heap: they go at once.
      store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
    }
    p = it->second.point;
    return it->second.has;
  }
  struct Mid {
    geometry::PointF point{};
    bool has = false;
  };
  const uint8_t* entries_;
  const store::RecordWriteStamps& stamps_;
  std::unordered_map<int16_t, Mid> mids_;
};

// Every entry of work file 1 read at once for the search, in room kept
// from one search to the next (a search begun while one runs takes its
// own).
class IndexCopy {
 public:
  IndexCopy() {
    if (!shared_in_use_) {
      holding_ = true;
      shared_in_use_ = true;
    }
  }
  ~IndexCopy() {
    if (holding_) shared_in_use_ = false;
  }
  IndexCopy(const IndexCopy&) = delete;
  IndexCopy& operator=(const IndexCopy&) = delete;
  const uint8_t* Read(int16_t count) {
    std::vector<uint8_t>& room = holding_ ? shared_ : own_;
    room.resize(static_cast<size_t>(count) * 32);
    if (store::ElementEntriesRead(1, 1, count, room.data()) != 0) return nullptr;
    return room.data();
  }

 private:
  static inline std::vector<uint8_t> shared_;
  static inline bool shared_in_use_ = false;
  bool holding_ = false;
  std::vector<uint8_t> own_;
};

// A listed row as the walk sees it.
struct Master {
  int16_t group = 0;
  bool midKnown = false;     // its group's kind vouches for a mid point
  geometry::PointF rough{};  // then its rough mid point
  LinkedCopiesRow* row = nullptr;
  size_t list = 0;
  int32_t next = -1;  // the next master of the same group
};

// A candidate to weigh after the walk: a later one in a size already
// holding one, or a lone one whose mid point must be measured (its kind or
// its master's does not vouch for one, or it may lie near the limit).
struct Candidate {
  int32_t master;
  int16_t size;
  int16_t element;
};

// Counts of copies found per list: a list of 2,000 rows in 100 sizes may
// find more than a short holds, so they are counted wide and given back
// capped at the largest short.
int16_t FoundShort(int32_t found) {
  return static_cast<int16_t>(std::min<int32_t>(found, std::numeric_limits<int16_t>::max()));
}

// The copies of the rows of every list, in one walk over the elements (the
// rows of one list are matched as if that list were walked alone): in each
// size the candidate whose mid point lies nearest its master's, the lower
// number on a tie, and none whose mid point (or whose master's) is
// unknown, or lies 9999 or more from its master's. The walk gathers the
// candidates and takes the rough mid points of lines and marks (kept from
// one search to the next); mid points are measured after it only where a
// size holds two candidates, a kind does not vouch for its mid point, or a
// lone copy may lie near the limit. The number of copies found per list
// into found.
void ListsCopiesFind(const std::vector<std::vector<LinkedCopiesRow>*>& lists,
                     std::vector<int16_t>& references, std::vector<int16_t>& foundShort) {
  references.assign(lists.size(), 0);
  foundShort.assign(lists.size(), 0);
  std::vector<int32_t> found(lists.size(), 0);
  std::vector<Master> masters;
  for (size_t l = 0; l < lists.size(); ++l)
    for (LinkedCopiesRow& r : *lists[l]) {
      r.copy.fill(0);
      masters.push_back({});
      masters.back().row = &r;
      masters.back().list = l;
    }
  const int16_t count = store::WorkFileSlot(1).elementCount;
  if (masters.empty() || count < 1) return;
  IndexCopy index;
  const uint8_t* entries = index.Read(count);
  if (entries == nullptr) return;
  const store::RecordWriteStamps stamps(1);
  auto entryOf = [&](int16_t n) { return entries + static_cast<size_t>(n - 1) * 32; };
  auto keysOf = [&](int16_t n, int16_t& kind, int16_t& group, int16_t& size) {
    int16_t link = 0;
    kind = group = size = 0;
    if (n >= 1 && n <= count) EntryKeys(entryOf(n), kind, group, size, link);
  };
  // Masters by group: the first of each group, the others chained on it in
  // list order (built from the last). A group outside the elements has no
  // mid point, so its master takes none.
  std::vector<int32_t> groupFirst(static_cast<size_t>(count) + 1, -1);
  for (size_t i = masters.size(); i-- > 0;) {
    Master& m = masters[i];
    const int16_t element = m.row->element;
    int16_t kind = 0, group = 0, size = 0;
    keysOf(element, kind, group, size);
    if (group == 0) group = element;
    m.group = group;
    int16_t gk = kind, gg = 0, gs = size;
    const bool firstRow = m.row == lists[m.list]->data();
    if (group != element || firstRow) {
      keysOf(group, gk, gg, gs);
      if (firstRow) references[m.list] = gs;
    }
    if (group < 1 || group > count) continue;
    m.midKnown = MidAlwaysKnown(gk) && KeptRough(group, entryOf(group), stamps, m.rough);
    m.next = groupFirst[static_cast<size_t>(group)];
    groupFirst[static_cast<size_t>(group)] = static_cast<int32_t>(i);
  }
  // Every entry: a candidate for every master of its group.
  std::vector<Candidate> contested, unsure;
  for (int i = 1; i <= count; ++i) {
    const int16_t n = static_cast<int16_t>(i);
    const uint8_t* entry = entryOf(n);
    int16_t kind = 0, group = 0, size = 0, link = 0;
    if (EntryKeys(entry, kind, group, size, link) != 0) continue;
    if (size < 1 || size > kLinkedSizes) continue;
    if (group == 0) group = n;
    if (group < 1 || group > count) continue;
    int32_t at = groupFirst[static_cast<size_t>(group)];
    if (at < 0) continue;
    // A line's or a mark's rough mid point, taken once for every master of
    // its group: a lone copy well inside the limit needs no more.
    geometry::PointF rough{};
    int readable = MidAlwaysKnown(kind) ? -1 : 0;  // -1: not yet taken
    for (; at >= 0; at = masters[static_cast<size_t>(at)].next) {
      Master& m = masters[static_cast<size_t>(at)];
      int16_t& copy = m.row->copy[static_cast<size_t>(size)];
      if (copy != 0) {
        contested.push_back({at, size, n});
        continue;
      }
      copy = n;
      ++found[m.list];
      if (readable < 0 && m.midKnown) readable = KeptRough(n, entry, stamps, rough) ? 1 : 0;
      if (readable != 1 || !m.midKnown || !WellWithinLimit(m.rough, rough))
        unsure.push_back({at, size, n});
    }
  }
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlot);
  MidCache mids(entries, stamps);
  auto distance = [&](const Master& m, int16_t n) {
    geometry::PointF a{}, b{};
    if (!mids.Get(m.group, a) || !mids.Get(n, b)) return kFar;
    return std::hypot(double(b.x) - a.x, double(b.y) - a.y);
  };
  // Every candidate of a contested size, in element order, the first one
  // still in the row.
  std::stable_sort(contested.begin(), contested.end(), [](const Candidate& a, const Candidate& b) {
    return a.master != b.master ? a.master < b.master : a.size < b.size;
  });
  for (size_t i = 0; i < contested.size();) {
    const Candidate& c = contested[i];
    const Master& m = masters[static_cast<size_t>(c.master)];
    int16_t& copy = m.row->copy[static_cast<size_t>(c.size)];
    double nearest = kFar;
    int16_t chosen = 0;
    auto weigh = [&](int16_t n) {
      const double d = distance(m, n);
      if (d < nearest) {
        nearest = d;
        chosen = n;
      }
    };
    weigh(copy);
    for (; i < contested.size() && contested[i].master == c.master && contested[i].size == c.size;
         ++i)
      weigh(contested[i].element);
    if (chosen == 0) --found[m.list];
    copy = chosen;
  }
  // A lone candidate counts only when both mid points are there. (One of a
  // contested size is the candidate weighed there, or another one.)
  for (const Candidate& c : unsure) {
    const Master& m = masters[static_cast<size_t>(c.master)];
    int16_t& copy = m.row->copy[static_cast<size_t>(c.size)];
    if (copy == c.element && !(distance(m, c.element) < kFar)) {
      copy = 0;
      --found[m.list];
    }
  }
  store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
  for (size_t l = 0; l < lists.size(); ++l) {
    foundShort[l] = FoundShort(found[l]);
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
