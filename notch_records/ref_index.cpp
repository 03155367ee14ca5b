// The element reference index: its table, the rows each kind of record
// gives, and the lookups.
//
// The index reads the records into buffers of its own: it neither loads the
// seam work record nor the shared notch block, so keeping the index in step
// never changes what a seam or notch operation holds.
#include "notch_records/ref_index.h"

#include <algorithm>
#include <vector>

#include "notch_records/notch_def_block.h"
#include "notch_records/seam_columns.h"
#include "store/elements/element_ops.h"
#include "geometry/element_queries.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace notches {

namespace {

struct IndexState {
  ElementRefIndex index;
  bool built = false;
  uint32_t generation = 0;  // the drawing the rows belong to
  bool rebuilding = false;
  int rebuilds = 0;
  // During a rebuild: the kind of every element, by number.
  std::vector<uint8_t> kinds;
  // Record buffers of the index's own.
  std::vector<float> rec = std::vector<float>(store::kElementRecFloats);
  std::vector<int16_t> aux = std::vector<int16_t>(store::kElementAuxShorts);
  std::vector<float> markRec = std::vector<float>(store::kElementRecFloats);
  std::vector<int16_t> markAux = std::vector<int16_t>(store::kElementAuxShorts);
};

IndexState& Index() {
  static IndexState s;
  return s;
}

// The kind byte of element n of work file 1; 0 when there is no such entry.
int16_t EntryKind(int16_t n) {
  const std::vector<uint8_t>& kinds = Index().kinds;
  if (n >= 1 && static_cast<size_t>(n) < kinds.size()) return kinds[static_cast<size_t>(n)];
  if (!store::WorkFileIsOpen(1) || n < 1 || n > store::WorkFileSlot(1).elementCount) return 0;
  uint8_t e[store::kEntrySize];
  int16_t kind = 0;
  if (store::ElementEntryRawIo(1, store::kEntryRead, n, &kind, e) != 0) return 0;
  return kind;
}

bool IsRecordKind(int16_t kind) { return kind == kNotchDefKind || kind == kSeamRecordKind; }

int16_t Selected(int16_t mode, int16_t number, store::ValueHandle value) {
  if (mode != kRefByValue) return number;
  int16_t workFile = 0, element = 0;
  if (store::ValueElementRef(store::ValueListItems(value, 1, 1), workFile, element) != 0) return 0;
  return workFile == 1 ? element : 0;
}

// Whether the rows belong to the drawing now in work file 1.
bool Current() {
  const IndexState& s = Index();
  return s.built && s.generation == store::DrawingGeneration();
}

// Appends one row; false when the table is full and has to be rebuilt (a
// rebuild itself never stops: the table grows instead).
bool Append(int16_t type, int16_t element, int16_t record) {
  IndexState& s = Index();
  s.index.rows.push_back(ElementRefEntry{type, element, record});
  return s.rebuilding || static_cast<int32_t>(s.index.rows.size()) < s.index.limit;
}

// The crossing element of a notch mark of the seam record; 0 when the
// element is no type-4 mark.
int16_t NotchMarkElement(int16_t mark) {
  if (EntryKind(mark) != kMarkKind) return 0;
  IndexState& s = Index();
  int16_t kind = 0, attrs[store::kAttrCount];
  float extent[4];
  if (store::ElementGet(1, mark, &kind, attrs, extent, s.markRec.data(), s.markAux.data()) != 0 ||
      kind != kMarkKind)
    return 0;
  const MarkNotchLink link = MarkNotchDecode(s.markRec.data());
  return link.type == kMarkTypeNotch ? link.element : 0;
}

// The rows of one record; false when the table ran full.
bool AddSeamRecord(int16_t record) {
  IndexState& s = Index();
  // The store reads a count outside 1..100 as 0 already; the columns are
  // bounded again since the walk must stay inside them whatever it holds.
  const SeamColumns c = SeamColumnsDecode(reinterpret_cast<const uint8_t*>(s.rec.data()));
  const int n = c.Entries();
  auto column = [&](const int16_t* elements, int16_t type) {
    for (int i = 0; i < n; ++i)
      if (elements[i] != 0 && !Append(type, elements[i], record)) return false;
    return true;
  };
  if (!column(c.edge, kRefSeamEdge) || !column(c.seamLine, kRefSeamLine)) return false;
  for (const auto& lines : c.cornerLine)
    if (!column(lines, kRefSeamCornerLine)) return false;
  // Every notch-mark position counts, whatever the entry count.
  for (const int16_t mark : c.notchMark) {
    if (mark == 0) continue;
    const int16_t element = NotchMarkElement(mark);
    if (element != 0 && !Append(kRefSeamNotchElement, element, record)) return false;
  }
  return true;
}

bool AddNotchDef(int16_t record, int16_t blocks) {
  IndexState& s = Index();
  const uint8_t* data = reinterpret_cast<const uint8_t*>(s.rec.data());
  const int count = std::clamp<int>(blocks, 0, kNotchBlocksMax);
  NotchDefBlock b;
  for (int k = 0; k < count; ++k) {
    NotchDefBlockDecode(data + k * kNotchBlockBytes, b);
    for (int i = 0; i < b.ChainEntries(); ++i)
      if (b.chain[i] != 0 && !Append(kRefNotchChain, b.chain[i], record)) return false;
  }
  if (count == 1 && b.ReferenceElement() != 0) {
    if (b.subtype == kNotchSubtypeCrossing)
      return Append(kRefNotchCrossing, b.ReferenceElement(), record);
    if (b.subtype == kNotchSubtypeCorner)
      return Append(kRefNotchCorner, b.ReferenceElement(), record);
  }
  return true;
}

// The rows of a live record; false when the table ran full.
bool AddRows(int16_t record) {
  IndexState& s = Index();
  int16_t kind = 0, attrs[store::kAttrCount];
  float extent[4];
  if (store::ElementGet(1, record, &kind, attrs, extent, s.rec.data(), s.aux.data()) != 0)
    return true;
  if (kind == kSeamRecordKind) return AddSeamRecord(record);
  if (kind == kNotchDefKind) return AddNotchDef(record, s.aux[0]);
  return true;
}

}  // namespace

const ElementRefIndex& RefIndex() { return Index().index; }

void RefIndexRebuild() {
  IndexState& s = Index();
  ++s.rebuilds;
  s.index.rows.clear();
  s.built = true;
  s.generation = store::DrawingGeneration();
  const int count = store::WorkFileIsOpen(1) ? store::WorkFileSlot(1).elementCount : 0;
  // The kinds of all elements in one walk over the index: most elements are
  // no record, and reading their entries one by one would be most of a
  // rebuild. The marks the records name are looked up here too.
  s.kinds.assign(static_cast<size_t>(count) + 1, 0);
  if (count > 0 &&
      store::ElementKindsRead(1, 1, static_cast<int16_t>(count), s.kinds.data() + 1) != 0)
    s.kinds.clear();
  s.rebuilding = true;
  for (int n = 1; n < static_cast<int>(s.kinds.size()); ++n)
    if (IsRecordKind(s.kinds[static_cast<size_t>(n)])) AddRows(static_cast<int16_t>(n));
  s.rebuilding = false;
  s.kinds.clear();
  // Live references alone filling most of the table would rebuild it on
  // nearly every store: give it room for as many again.
  const int32_t live = static_cast<int32_t>(s.index.rows.size());
  s.index.limit = std::max(kRefIndexSlots, 2 * live);
}

int16_t RefIndexAdd(int16_t mode, int16_t record, store::ValueHandle value) {
  const int16_t r = Selected(mode, record, value);
  if (!IsRecordKind(EntryKind(r))) return 1;
  // Rows of another drawing: the rebuild reads this record with the others.
  if (!Current()) {
    RefIndexRebuild();
    return 0;
  }
  if (!AddRows(r)) RefIndexRebuild();
  return 0;
}

int16_t RefIndexRemove(int16_t mode, int16_t record, store::ValueHandle value) {
  const int16_t r = Selected(mode, record, value);
  if (!IsRecordKind(EntryKind(r))) return 1;
  if (!Current()) RefIndexRebuild();
  for (ElementRefEntry& e : Index().index.rows)
    if (e.record == r) e = ElementRefEntry{};
  return 0;
}

int16_t RefIndexUsersFind(int16_t mode, int16_t element, store::ValueHandle value,
                          ElementRefEntry* rows, int32_t capacity, int32_t& count) {
  const int16_t e = Selected(mode, element, value);
  if (!Current()) RefIndexRebuild();
  if (e == 0 || rows == nullptr) return 0;
  for (const ElementRefEntry& row : Index().index.rows) {
    if (row.element != e || !IsRecordKind(EntryKind(row.record))) continue;
    if (count < 0) count = 0;
    if (count >= capacity) return geometry::kListFull;
    rows[count++] = row;
  }
  return 0;
}

int RefIndexRebuildCount() { return Index().rebuilds; }

void RefIndexReset() {
  IndexState& s = Index();
  s.index = ElementRefIndex{};
  s.built = false;
  s.rebuilding = false;
}

}  // namespace notches
