// The copy search of a list of elements.
#include "grading/run/graded_copies_table.h"

#include <algorithm>

#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/le_codec.h"
#include "store/values/value_lists.h"

namespace grading {

namespace {

// Byte offsets in the record: edges are shorts laid end to end from byte 6, so entry 3 is read at
// 6 + 2 * 2 = 10.
constexpr int kSeamCountAt = 4;  // the record's entry count
constexpr int kSeamEdgeAt = 6;   // its column of edge elements
constexpr int kSeamEntriesMax = 100;

void GroupWrite(int16_t element, int16_t group) {
  store::ElementInfoIo(1, store::kInfoWrite, element, store::kInfoMaster, &group);
}

}  // namespace

int16_t GradedCopiesListFind(const std::vector<int16_t>& elements, int16_t sizeFilter,
                             int16_t& referenceSize, std::vector<LinkedCopiesRow>& rows) {
  rows.clear();
  referenceSize = 0;
  // The result table has room for so many rows and no more.
  if (elements.empty() || static_cast<int>(elements.size()) > kGradedCopiesMax) return 0;
  rows.resize(elements.size());
  for (size_t i = 0; i < elements.size(); ++i) rows[i].element = elements[i];
  int16_t reference = 0;
  // The search covers every size even under a filter; the filter is applied to its result
  // afterwards.
  int16_t found = GradedListCopiesFind(rows, reference);
  if (sizeFilter != 0) {
    // Only the filter's column counts; the reference stays the master's size.
    found = 0;
    // With filter 3, a row holding copies in sizes 2, 3 and 5 keeps only the one in 3 and counts
    // 1. Each row adds at most one, so the count stays within 2,000 and fits a short.
    for (LinkedCopiesRow& r : rows)
      for (int s = 1; s <= kLinkedSizes; ++s) {
        if (s != sizeFilter) r.copy[static_cast<size_t>(s)] = 0;
        if (r.copy[static_cast<size_t>(s)] != 0) ++found;
      }
    // For a single row the search may have replaced the reference with the size of its only copy,
    // so the master's size is read again here.
    if (elements.size() == 1) {
      int16_t kind = 0, group = 0, size = 0, link = 0;
      GradingElementKeysGet(elements[0], kind, group, size, link);
      // The element number is passed by value, so it survives the callee resetting group. An
      // element without a group is its own master.
      GradingElementKeysGet(group != 0 ? group : elements[0], kind, group, size, link);
      reference = size;
    }
  }
  referenceSize = reference;
  return found;
}

int16_t SeamRecordGradedCopiesFind(int16_t record, int16_t index, int16_t& referenceSize,
                                   std::vector<LinkedCopiesRow>& rows) {
  rows.clear();
  referenceSize = 0;
  store::ElementScratchBuffers sc;
  int16_t kind = 0;
  if (record < 1 || store::ElementGet(1, record, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
      kind != store::kKindSeamRecord)
    return 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(sc.rec);
  const int16_t count = store::LeShortGet(bytes + kSeamCountAt);
  // The count is checked before any edge is read, which bounds the loop below to the record's edge
  // column.
  if (count < 1 || count > kSeamEntriesMax || index < 0 || index > count) return 0;
  std::vector<int16_t> edges;
  for (int i = 1; i <= count; ++i)
    if (index == 0 || index == i)
      edges.push_back(store::LeShortGet(bytes + kSeamEdgeAt + 2 * (i - 1)));
  if (GradedCopiesListFind(edges, 0, referenceSize, rows) == 0) return 0;
  // Counts the edges searched, not the copies found, so rows without a copy are included.
  return static_cast<int16_t>(edges.size());
}

int16_t GradingGroupsUnify(int16_t mode, const int16_t* elements, const store::ValueHandle* values,
                           int16_t referenceSize) {
  if (referenceSize < 1 || referenceSize > kLinkedSizes) return 0;
  const size_t ref = static_cast<size_t>(referenceSize - 1);
  if (mode == kUnifyElements) {
    int given = 0;
    for (int s = 0; s < kLinkedSizes; ++s)
      if (elements[s] != 0) ++given;
    // A lone element has nothing to be tied to, and without a reference element there is no group
    // to write.
    if (given <= 1 || elements[ref] == 0) return 0;
    const int16_t group = elements[ref];
    // The reference element is written too, so its master field names itself; GradedCopiesFind
    // relies on that to list the master among its copies.
    for (int s = 0; s < kLinkedSizes; ++s)
      if (elements[s] != 0) GroupWrite(elements[s], group);
    return 0;
  }
  if (mode != kUnifyLists) return 0;
  int given = 0;
  for (int s = 0; s < kLinkedSizes; ++s)
    if (!store::ValueIsEmpty(values[s])) ++given;
  if (given <= 1) return 0;
  auto elementsOf = [](store::ValueHandle list) {
    std::vector<int16_t> out;
    for (store::ValueHandle item : store::ValueListHandles(list)) {
      // The element starts at 0 and is pushed whatever the item gives, so later items keep their
      // positions for the matching.
      int16_t file = 0, element = 0;
      store::ValueElementRef(item, file, element);
      out.push_back(element);
    }
    return out;
  };
  const std::vector<int16_t> groups = elementsOf(values[ref]);
  // Reached only when at least two sizes have a value, so a single given list returns 0 before
  // this test.
  if (groups.empty()) return 1;
  for (int s = 0; s < kLinkedSizes; ++s) {
    if (store::ValueIsEmpty(values[s])) continue;
    // With 3 reference elements and 5 here, only the first 3 are tied. A zero on either side skips
    // that position without shifting the others.
    const std::vector<int16_t> list = elementsOf(values[s]);
    // Lists are matched by position only, up to the reference list's length.
    for (size_t i = 0; i < std::min(groups.size(), list.size()); ++i)
      if (list[i] != 0 && groups[i] != 0) GroupWrite(list[i], groups[i]);
  }
  return 0;
}

}  // namespace grading
