// The collection of the seam-allowance records and notch groups that use a
// list of elements. The records are read as the store hands them out,
// through the field lists of this level (the notch-definition blocks, the
// seam record's columns and a mark's link fields).
#include "notch_records/notch_groups.h"

#include <algorithm>
#include <vector>

#include "geometry/values/value_measure.h"
#include "notch_records/notch_def_block.h"
#include "notch_records/seam_columns.h"
#include "store/elements/element_ops.h"
#include "geometry/element_queries.h"
#include "store/elements/element_records.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace notches {

namespace {

// The record stops contributing once this many seam lines were written.
constexpr int kSeamLinesPerRecord = 2;

// State of one collection run: the sorted elements looked for, and the two output arrays with
// their fill counts. Handles beyond a capacity are dropped silently, and nothing filters
// duplicates.
struct Collector {
  int16_t workFile = 1;
  std::vector<int16_t> masters;
  store::ValueHandle* seam;
  int seamCapacity;
  int seamCount = 0;
  store::ValueHandle* notch;
  int notchCapacity;
  int notchCount = 0;

  // The binary search needs masters sorted, so no lookup may run before the sort in
  // ListNotchGroupsCollect. Zero marks an empty slot in the records and never matches.
  bool IsMaster(int16_t e) const {
    return e != 0 && std::binary_search(masters.begin(), masters.end(), e);
  }
  store::ValueHandle Ref(int16_t e) const {
    return geometry::ElementRefValueMake(workFile, 0, e, 0.0f, 0.0f);
  }
  void Seam(int16_t e) {
    if (seamCount < seamCapacity) seam[seamCount++] = Ref(e);
  }
  void Notch(int16_t e) {
    if (e != 0 && notchCount < notchCapacity) notch[notchCount++] = Ref(e);
  }
  // A failed read counts as no owner, so callers skip such a seam line just as they skip an
  // unowned one.
  int16_t OwnerOf(int16_t e) const {
    int16_t owner = 0;
    if (e == 0 || store::ElementInfoIo(workFile, 1, e, store::kInfoOwner, &owner) != 0) return 0;
    return owner;
  }
};

// Each block is handled on its own and reports at its first matching chain element; the break
// keeps further matches in the same chain from reporting the block again.
void NotchDefinition(Collector& c, const uint8_t* data, int16_t blocks) {
  const int count = std::clamp<int>(blocks, 0, kNotchBlocksMax);
  NotchDefBlock b;
  for (int k = 0; k < count; ++k) {
    NotchDefBlockDecode(data + k * kNotchBlockBytes, b);
    for (int i = 0; i < b.ChainEntries(); ++i) {
      const int16_t master = b.chain[i];
      if (!c.IsMaster(master)) continue;
      const int16_t first = b.forward[0];
      // The backward list supplies the mark only when the forward count is not positive; Notch()
      // drops a 0 from either list.
      c.Notch(b.forwardCount > 0 ? first : b.backward[0]);
      if ((b.subtype == kNotchSubtypeCrossing || b.subtype == kNotchSubtypeCorner) &&
          b.ReferenceElement() == master)
        c.Notch(first);
      break;
    }
  }
}

// Works in two stages: an entry whose edge is a master gives its seam line and ends the search,
// and the notch marks are consulted only when no edge gave a usable line.
void SeamRecord(Collector& c, const uint8_t* image) {
  const SeamColumns columns = SeamColumnsDecode(image);
  const int n = columns.Entries();
  for (int i = 0; i < n; ++i) {
    const int16_t line = columns.seamLine[i];
    if (c.IsMaster(columns.edge[i]) && line != 0 && c.OwnerOf(line) != 0) {
      c.Seam(line);
      return;
    }
  }
  int written = 0;
  std::vector<float> body(store::kElementRecFloats);
  std::vector<int16_t> aux(store::kElementAuxShorts);
  // All 100 mark positions are walked, since this column is not bounded by the entry count.
  for (const int16_t mark : columns.notchMark) {
    if (mark == 0) continue;
    int16_t kind = 0, attrs[store::kAttrCount];
    float extent[4];
    if (store::ElementGet(c.workFile, mark, &kind, attrs, extent, body.data(), aux.data()) != 0 ||
        kind != kMarkKind)
      continue;
    const MarkNotchLink link = MarkNotchDecode(body.data());
    const int16_t entry = link.entry;
    // The entry is a 0-based index into the seam-line column, which is decoded only below the
    // entry count, hence the upper bound n.
    if (!c.IsMaster(link.element) || entry < 0 || entry >= n) continue;
    const int16_t line = columns.seamLine[entry];
    if (line == 0 || c.OwnerOf(line) == 0) continue;
    c.Seam(line);
    // The count is raised before the comparison, so 1 and 2 go on and 3 > 2 returns: a record
    // gives at most three lines this way.
    if (++written > kSeamLinesPerRecord) return;
  }
}

}  // namespace

int16_t ListNotchGroupsCollect(store::ValueHandle list, store::ValueHandle* seamLines,
                               int seamCapacity, store::ValueHandle* notchMarks,
                               int notchCapacity) {
  // A null output array gets capacity 0, so the collector never writes through it.
  Collector c{
      1, {}, seamLines, seamLines ? seamCapacity : 0, 0, notchMarks, notchMarks ? notchCapacity : 0,
      0};
  for (const store::ValueHandle& item : store::ValueListHandles(list)) {
    int16_t file = 0, element = 0;
    if (store::ValueElementRef(item, file, element) != 0 || element == 0) continue;
    // The scan below covers a single work file, the one set by the last usable item, so the list's
    // elements should share one.
    c.workFile = file == 2 ? 2 : 1;
    int16_t master = 0;
    store::ElementInfoIo(c.workFile, 1, element, store::kInfoMaster, &master);
    // Records are matched by master: an element 12 with master 7 adds 7, while an element without
    // a master adds itself. Repeated numbers do no harm to the search.
    c.masters.push_back(master != 0 && master != element ? master : element);
  }
  if (c.masters.empty()) return 1;
  std::sort(c.masters.begin(), c.masters.end());

  std::vector<float> rec(store::kElementRecFloats);
  std::vector<int16_t> aux(store::kElementAuxShorts);
  const int16_t count =
      store::WorkFileIsOpen(c.workFile) ? store::WorkFileSlot(c.workFile).elementCount : 0;
  std::vector<uint8_t> kinds(static_cast<size_t>(count > 0 ? count : 0));
  if (count > 0 && store::ElementKindsRead(c.workFile, 1, count, kinds.data()) != 0) return 1;
  // With a count of 32767 the increment wraps to a negative number; the e > 0 test then ends the
  // loop.
  for (int16_t e = 1; e > 0 && e <= count; ++e) {
    const uint8_t kindByte = kinds[static_cast<size_t>(e - 1)];
    // The kind bytes, read in one go, spare a full read of every element that is neither sort of
    // record.
    if (kindByte != kNotchDefKind && kindByte != kSeamRecordKind) continue;
    int16_t kind = 0, attrs[store::kAttrCount];
    float extent[4];
    if (store::ElementGet(c.workFile, e, &kind, attrs, extent, rec.data(), aux.data()) != 0)
      continue;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(rec.data());
    if (kind == kNotchDefKind) NotchDefinition(c, data, aux[0]);
    if (kind == kSeamRecordKind) SeamRecord(c, data);
  }
  return c.seamCount > 0 || c.notchCount > 0 ? 0 : 1;
}

}  // namespace notches
