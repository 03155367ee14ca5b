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

// Mid points measured while candidates are weighed, each element once.
class MidCache {
 public:
  bool Get(int16_t n, geometry::PointF& p) {
    auto [it, fresh] = mids_.try_emplace(n);
    if (fresh) {
      it->second.has = MidPoint(n, it->second.point);
      // A curve's measure may leave values on the heap: they go at once.
      store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
    }
    p = it->second.point;
    return it->second.has;
  }

 private:
  struct Mid {
    geometry::PointF point{};
    bool has = false;
  };
  std::unordered_map<int16_t, Mid> mids_;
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
struct Walk {
  std::vector<Master>* masters;
  const std::vector<int32_t>* groupFirst;
  std::vector<int16_t>* found;
  int16_t count;
  std::vector<Candidate> contested, unsure;
};

// One entry of the walk: a candidate for every master of its group.
void WalkVisit(void* context, int16_t n, const uint8_t* entry) {
  Walk& w = *static_cast<Walk*>(context);
  int16_t kind = 0, group = 0, size = 0, link = 0;
  if (EntryKeys(entry, kind, group, size, link) != 0) return;
  if (size < 1 || size > kLinkedSizes) return;
  if (group == 0) group = n;
  if (group < 1 || group > w.count) return;
  int32_t at = (*w.groupFirst)[static_cast<size_t>(group)];
  if (at < 0) return;
  // A line or a mark is read once here, for every master of its group: a
  // lone copy well inside the limit needs no more.
  float rec[10];
  int16_t pk = 0;
  geometry::PointF rough{};
  const bool readable = MidAlwaysKnown(kind) &&
                        store::ElementPointsGetByEntry(1, entry, &pk, rec) == 0 &&
                        RoughMidPoint(pk, rec, rough);
  for (; at >= 0; at = (*w.masters)[static_cast<size_t>(at)].next) {
    Master& m = (*w.masters)[static_cast<size_t>(at)];
    int16_t& copy = m.row->copy[static_cast<size_t>(size)];
    if (copy != 0) {
      w.contested.push_back({at, size, n});
      continue;
    }
    copy = n;
    ++(*w.found)[m.list];
    if (!readable || !m.midKnown || !WellWithinLimit(m.rough, rough))
      w.unsure.push_back({at, size, n});
  }
}

// The copies of the rows of every list, in one walk over the elements (the
// rows of one list are matched as if that list were walked alone): in each
// size the candidate whose mid point lies nearest its master's, the lower
// number on a tie, and none whose mid point (or whose master's) is
// unknown, or lies 9999 or more from its master's. The walk gathers the
// candidates and reads lines and marks once; mid points are measured after
// it only where a size holds two candidates, a kind does not vouch for its
// mid point, or a lone copy may lie near the limit. The number of copies
// found per list into found.
void ListsCopiesFind(const std::vector<std::vector<LinkedCopiesRow>*>& lists,
                     std::vector<int16_t>& references, std::vector<int16_t>& found) {
  references.assign(lists.size(), 0);
  found.assign(lists.size(), 0);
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
  // Masters by group: the first of each group, the others chained on it in
  // list order (built from the last). A group outside the elements has no
  // mid point, so its master takes none.
  std::vector<int32_t> groupFirst(static_cast<size_t>(count) + 1, -1);
  for (size_t i = masters.size(); i-- > 0;) {
    Master& m = masters[i];
    const int16_t element = m.row->element;
    int16_t kind = 0, group = 0, size = 0, link = 0;
    GradingElementKeysGet(element, kind, group, size, link);
    if (group == 0) group = element;
    m.group = group;
    int16_t gk = kind, gg = 0, gs = size, gl = 0;
    const bool firstRow = m.row == lists[m.list]->data();
    if (group != element || firstRow) {
      GradingElementKeysGet(group, gk, gg, gs, gl);
      if (firstRow) references[m.list] = gs;
    }
    if (group < 1 || group > count) continue;
    if (MidAlwaysKnown(gk)) {
      float rec[10];
      int16_t pk = 0;
      m.midKnown =
          store::ElementPointsGet(1, group, &pk, rec) == 0 && RoughMidPoint(pk, rec, m.rough);
    }
    m.next = groupFirst[static_cast<size_t>(group)];
    groupFirst[static_cast<size_t>(group)] = static_cast<int32_t>(i);
  }
  Walk walk{&masters, &groupFirst, &found, count, {}, {}};
  const bool walked = store::ElementEntriesVisit(1, 1, count, WalkVisit, &walk) == 0;
  if (!walked) {
    for (Master& m : masters) m.row->copy.fill(0);
    found.assign(lists.size(), 0);
    return;
  }
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlot);
  MidCache mids;
  auto distance = [&](const Master& m, int16_t n) {
    geometry::PointF a{}, b{};
    if (!mids.Get(m.group, a) || !mids.Get(n, b)) return kFar;
    return std::hypot(double(b.x) - a.x, double(b.y) - a.y);
  };
  // Every candidate of a contested size, in element order, the first one
  // still in the row.
  std::stable_sort(walk.contested.begin(), walk.contested.end(),
                   [](const Candidate& a, const Candidate& b) {
                     return a.master != b.master ? a.master < b.master : a.size < b.size;
                   });
  for (size_t i = 0; i < walk.contested.size();) {
    const Candidate& c = walk.contested[i];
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
    for (; i < walk.contested.size() && walk.contested[i].master == c.master &&
           walk.contested[i].size == c.size;
         ++i)
      weigh(walk.contested[i].element);
    if (chosen == 0) --found[m.list];
    copy = chosen;
  }
  // A lone candidate counts only when both mid points are there. (One of a
  // contested size is the candidate weighed there, or another one.)
  for (const Candidate& c : walk.unsure) {
    const Master& m = masters[static_cast<size_t>(c.master)];
    int16_t& copy = m.row->copy[static_cast<size_t>(c.size)];
    if (copy == c.element && !(distance(m, c.element) < kFar)) {
      copy = 0;
      --found[m.list];
    }
  }
  store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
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
