// See graded_linked_copies.h.
#include "grading/graded_linked_copies.h"

#include <cmath>
#include <unordered_map>

#include "geometry/value_access.h"
#include "grading/graded_copies.h"
#include "store/element_ops.h"
#include "store/element_records.h"
#include "store/le_codec.h"
#include "store/value_heap.h"
#include "store/work_file.h"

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

bool MidPoint(int16_t n, geometry::PointF& p) {
  return geometry::ValuePointGet(GradingElementMidPoint(n), p);
}

}  // namespace

int16_t GradingElementKeysGet(int16_t n, int16_t& kind, int16_t& group, int16_t& size,
                              int16_t& link) {
  kind = group = size = link = 0;
  if (n < 1) return 1;
  uint8_t entry[32] = {};
  int16_t k = 0;
  if (store::ElementEntryRawIo(1, 1, n, &k, entry) != 0) return 1;
  kind = entry[kEntryKind];
  size = static_cast<int8_t>(entry[kEntrySize]);
  link = store::LeShortGet(entry + kEntryLink);
  group = store::LeShortGet(entry + kEntryGroup);
  return kind <= 0 || kind >= store::kKindRetired ? int16_t{1} : int16_t{0};
}

int16_t GradedListCopiesFind(std::vector<LinkedCopiesRow>& rows, int16_t& referenceSize) {
  referenceSize = 0;
  for (LinkedCopiesRow& r : rows) r.copy.fill(0);
  const int16_t count = store::WorkFileSlot(1).elementCount;
  if (rows.empty() || count < 1) return 0;
  store::ValueHeapSlot(1, kHeapSlot);
  // Each row's group and its master's mid point; rows by group.
  struct Master {
    geometry::PointF mid{};
    bool hasMid = false;
  };
  std::vector<Master> masters(rows.size());
  std::unordered_multimap<int16_t, size_t> byGroup;
  for (size_t i = 0; i < rows.size(); ++i) {
    int16_t kind = 0, group = 0, size = 0, link = 0;
    GradingElementKeysGet(rows[i].element, kind, group, size, link);
    if (group == 0) group = rows[i].element;
    masters[i].hasMid = MidPoint(group, masters[i].mid);
    byGroup.emplace(group, i);
    if (i == 0) {
      int16_t mk = 0, mg = 0, ms = 0, ml = 0;
      GradingElementKeysGet(group, mk, mg, ms, ml);
      referenceSize = ms;
    }
  }
  store::ValueHeapSlot(2, kHeapSlot);
  std::vector<std::array<double, kLinkedSizes + 1>> distance(rows.size());
  for (auto& d : distance) d.fill(kFar);
  int16_t found = 0;
  for (int16_t n = 1; n >= 1 && n <= count; ++n) {
    int16_t kind = 0, group = 0, size = 0, link = 0;
    if (GradingElementKeysGet(n, kind, group, size, link) != 0) continue;
    if (size < 1 || size > kLinkedSizes) continue;
    if (group == 0) group = n;
    auto [first, last] = byGroup.equal_range(group);
    if (first == last) continue;
    geometry::PointF mid{};
    const bool hasMid = MidPoint(n, mid);
    store::ValueHeapSlot(2, kHeapSlot);
    for (auto it = first; it != last; ++it) {
      const size_t i = it->second;
      const double d = hasMid && masters[i].hasMid ? std::hypot(double(mid.x) - masters[i].mid.x,
                                                                double(mid.y) - masters[i].mid.y)
                                                   : kFar;
      if (d < distance[i][size]) {
        if (rows[i].copy[size] == 0) ++found;
        distance[i][size] = d;
        rows[i].copy[size] = n;
      }
    }
  }
  if (rows.size() == 1 && found == 1)
    for (int s = 1; s <= kLinkedSizes; ++s)
      if (rows[0].copy[s] != 0) referenceSize = static_cast<int16_t>(s);
  return found;
}

int16_t GradedLinkedCopiesFind(int16_t mode, int16_t record, int16_t block, int16_t& referenceSize,
                               std::vector<LinkedCopiesRow>& rows) {
  rows.clear();
  referenceSize = 0;
  std::vector<float> rec(store::kElementRecFloats + 2);
  std::vector<int16_t> aux(store::kElementAuxShorts);
  int16_t kind = 0, attrs[store::kAttrCount] = {};
  float extent[4];
  if (record < 1 ||
      store::ElementGet(1, record, &kind, attrs, extent, rec.data(), aux.data()) != 0 ||
      kind != kNotchDefKind)
    return 0;
  const int16_t blocks = aux[0];
  if (blocks != 1 && blocks != 2 && blocks != 4) return 0;
  if (block < 0 || block > blocks) return 0;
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
      return 0;
    }
  }
  int16_t listedReference = 0;
  const int16_t found = GradedListCopiesFind(rows, listedReference);
  if (found == 0) {
    rows.clear();
    return 0;
  }
  referenceSize = listedReference;
  return static_cast<int16_t>(rows.size());
}

}  // namespace grading
