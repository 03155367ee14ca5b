// Element operations: get, store (with reuse of retired space and free
// entries), update (in place or by exchange with a new copy), delete
// (retire), retire/revive/exchange, kind and mark queries, link renumbering,
// point compaction, the per-element pick cells and the reusable-space table.
// Every change is announced to the registered listeners (element_events.h),
// which redraw, count and rebuild; the box of an element comes from the
// registered extent function (pick_grid.h).
#include "store/elements/element_ops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "store/environment/drawing_attributes.h"
#include "store/elements/element_events.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "store/files/paged_file.h"
#include "store/environment/pattern_word.h"
#include "store/elements/pick_grid.h"
#include "store/elements/saved_bytes.h"
#include "store/elements/entry_links.h"
#include "store/files/le_codec.h"
#include "store/store_messages.h"
#include "store/files/undo_journal.h"
#include "store/files/work_file.h"
#include "store/environment/view_file_modes.h"

namespace store {

namespace {

struct OpsState {
  std::vector<int16_t> cells = std::vector<int16_t>(2 * (kMaxElementNumbers + 1), 0);
  std::vector<int32_t> space = std::vector<int32_t>(kMaxElementNumbers + 1, 0);
  // How many elements of the reusable-space table offer space: without any,
  // the search for reusable space, run before every store, has nothing to
  // find.
  int32_t spacesOffered = 0;
  // Entries 1..freeClearUpTo of work file 1 are known to hold no free entry;
  // -1 when not known. Lowered by any write of a free entry, raised by
  // appends of elements right after it, and found again by one walk of the
  // kind bytes when not known.
  int32_t freeClearUpTo = -1;
  int16_t suppress = 0;
  int16_t refusals = 0;
  int16_t drawnWorkFile = 1;
  int16_t storeLimit = kStoreLimit;
  ViewWorkFileAccessor windows;
};

OpsState& Ops() {
  static OpsState state;
  return state;
}

// The links buffer of field 0 holds two shorts in memory order, then bytes.
int16_t LeShortGetNative(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

void LeShortPutNative(uint8_t* p, int16_t v) { std::memcpy(p, &v, 2); }

bool InTable(int16_t n) { return n >= 1 && n <= kMaxElementNumbers; }

// Read in place: the searches for reusable space ask it of every element
// number in turn.
bool CellsEmpty(int16_t n) {
  if (!InTable(n)) return true;
  const int16_t* c = Ops().cells.data() + 2 * static_cast<size_t>(n);
  return c[0] == 0 && c[1] == 0;
}

void CellsClear(int16_t n) {
  const int16_t zero[2] = {0, 0};
  ElementPickCellsSet(n, zero);
}

bool OffsetTransformed(int16_t slot) { return slot == 2 && WorkFileSlot(2).version >= 10008; }

void CellsCompute(int16_t kind, const float* extent, int16_t* cells) {
  if (kind > 90) {
    cells[0] = cells[1] = 257;
  } else {
    PickGridCells(1, extent, cells);
  }
}

// The box of an element's geometry as the four floats its record keeps. An
// element without a box keeps a box at the origin, so that it still gets
// pick cells and stays live.
void ExtentOf(int16_t kind, const float* rec, const int16_t* aux, float* extent) {
  float box[4] = {99999.9f, 99999.9f, -99999.9f, -99999.9f};
  ElementExtentOf(kind, rec, aux, box);
  if (box[0] > box[2] || box[1] > box[3]) box[0] = box[1] = box[2] = box[3] = 0;
  std::memcpy(extent, box, sizeof box);
}

void Announce(ElementEventKind kind, int16_t slot, int16_t number, int16_t size = 0) {
  ElementEvent event;
  event.kind = kind;
  event.slot = slot;
  event.number = number;
  event.size = size;
  ElementEventAnnounce(event);
}

struct EntryView {
  int16_t kind = 0;
  int16_t attrs[kAttrCount] = {};
  int16_t page = 0;
  int16_t offset = 0;
  int16_t size = 0;
};

int16_t EntryRead(int16_t slot, int16_t n, EntryView& e) {
  int16_t number = n;
  return ElementEntryLocate(slot, kEntryRead, &e.kind, e.attrs, &e.page, &e.offset, &e.size,
                            &number);
}

// Retire, revive and exchange within one slot; pick cells, spaces and the
// journal only exist for work file 1.
int16_t RetireInSlot(int16_t slot, int16_t mode, int16_t p, int16_t q) {
  WorkFile& wf = WorkFileSlot(slot);
  uint8_t entry[kEntrySize];
  int16_t kind = 0;
  const bool exchangeOnly = Ops().suppress == 2;
  if (!exchangeOnly && (mode == 1 || mode == 3) && p >= 1) {
    if (slot == 1) CellsClear(p);
    if (ElementEntryRawIo(slot, kEntryRead, p, &kind, entry) == 0) {
      kind = static_cast<int16_t>(kind + kKindRetired);
      ElementEntryRawIo(slot, kEntryWrite, p, &kind, entry);
      --wf.liveCount;
      ++wf.retiredCount;
      Announce(ElementEventKind::Retired, slot, p, entry[2]);
    }
  }
  if (!exchangeOnly && (mode == 2 || mode == 3) && q >= 1) {
    if (ElementEntryRawIo(slot, kEntryRead, q, &kind, entry) == 0 && kind > kKindRetired) {
      kind = static_cast<int16_t>(kind - kKindRetired);
      ElementEntryRawIo(slot, kEntryWrite, q, &kind, entry);
      ElementScratchBuffers sc;
      EntryView e;
      if (EntryRead(slot, q, e) == 0) {
        int16_t offset = OffsetTransformed(slot) ? PatternWordTransform(2, e.offset) : e.offset;
        int16_t size = 0;
        ElementRecordDecode(slot, kRecordRead, &e.page, &offset, &size, kind, sc.extent, sc.rec,
                            sc.aux);
        if (kind == kKindPoint || kind == kKindLine) ExtentOf(kind, sc.rec, sc.aux, sc.extent);
        if (slot == 1) {
          int16_t cells[2];
          CellsCompute(kind, sc.extent, cells);
          ElementPickCellsSet(q, cells);
        }
      }
      ++wf.liveCount;
      --wf.retiredCount;
      Announce(ElementEventKind::Revived, slot, q, entry[2]);
    }
  }
  if (mode == 3 && p >= 1 && q >= 1) {
    uint8_t ep[kEntrySize], eq[kEntrySize];
    int16_t kp = 0, kq = 0;
    if (ElementEntryRawIo(slot, kEntryRead, p, &kp, ep) != 0) return 1;
    if (ElementEntryRawIo(slot, kEntryRead, q, &kq, eq) != 0) return 1;
    ElementEntryRawIo(slot, kEntryWrite, p, &kq, eq);
    ElementEntryRawIo(slot, kEntryWrite, q, &kp, ep);
    if (slot == 1) {
      int16_t cq[2];
      ElementPickCellsGet(q, cq);
      ElementPickCellsSet(p, cq);
      CellsClear(q);
      int32_t sp = RetiredSpaceGet(p);
      RetiredSpaceSet(p, RetiredSpaceGet(q));
      RetiredSpaceSet(q, sp);
      UndoExchangeRecord(p, q);
    }
  }
  return 0;
}

// Stores with the limit an update needs; restores the normal limit after.
int16_t StoreWithLimit(int16_t slot, int16_t kind, const int16_t* attrs, void* rec, int16_t* aux,
                       int16_t* number) {
  Ops().storeLimit = kStoreLimitUpdate;
  int16_t rc = ElementStore(slot, kind, attrs, rec, aux, number);
  Ops().storeLimit = kStoreLimit;
  return rc;
}

// Replaces element n by a new copy r made from rec/aux with attrs, then
// exchanges their entries so that n holds the new version and r the retired
// old one. On a failed store n is revived unchanged.
int16_t ReplaceByExchange(int16_t slot, int16_t n, int16_t kind, const int16_t* attrs, void* rec,
                          int16_t* aux) {
  uint8_t links[18] = {};
  ElementInfoIo(slot, store::kInfoRead, n, kInfoLinks, links);
  ElementDelete(slot, n);
  int16_t r = 0;
  int16_t rc = StoreWithLimit(slot, kind, attrs, rec, aux, &r);
  if (rc != 0 || r == 0) {
    int16_t saved = Ops().suppress;
    Ops().suppress = 0;
    RetireInSlot(slot, 2, 0, n);
    Ops().suppress = saved;
    return 1;
  }
  ElementInfoIo(slot, store::kInfoWrite, r, kInfoLinks, links);
  return RetireInSlot(slot, 3, n, r);
}

// The announcement of an update of element n, before its kind is set.
ElementEvent UpdateEvent(int16_t slot, int16_t n, int16_t redraw) {
  ElementEvent event;
  event.slot = slot;
  event.number = n;
  event.redraw = redraw;
  return event;
}

// A curve of no points or more than a curve holds: refused without a change.
bool GeometryRefused(int16_t kind, const int16_t* aux) {
  return kind == kKindCurve && (aux[0] < 1 || aux[0] > kCurveMaxPoints);
}

// The geometry of live element n (entry e) becomes rec/aux: in place when
// undo is off and the new record fits the old one's space, else by
// exchange with a new copy. Announced before and after.
int16_t GeometryUpdate(int16_t slot, int16_t n, int16_t redraw, EntryView& e, bool undoOn,
                       void* rec, int16_t* aux, bool* inPlace = nullptr, bool compacted = false) {
  OpsState& s = Ops();
  s.suppress = 2;
  int16_t result = 0;
  ElementEvent event = UpdateEvent(slot, n, redraw);
  // A refused geometry must not cost the element its old version.
  if (GeometryRefused(e.kind, aux)) {
    s.suppress = 0;
    return 1;
  }
  // Compacting twice could drop more points than once.
  if (!compacted) ElementPointsCompact(e.kind, rec, aux);
  int32_t newSize = ElementRecordSize(e.kind, rec, aux);
  event.geometry = true;
  event.inPlace = !(undoOn || newSize < 0 || newSize > e.size);
  if (inPlace != nullptr) *inPlace = event.inPlace;
  event.kind = ElementEventKind::Updating;
  ElementEventAnnounce(event);
  if (!event.inPlace) {
    result = ReplaceByExchange(slot, n, e.kind, e.attrs, rec, aux);
  } else {
    float extent[4];
    ExtentOf(e.kind, static_cast<const float*>(rec), aux, extent);
    if (slot == 1) {
      int16_t cells[2];
      CellsCompute(e.kind, extent, cells);
      ElementPickCellsSet(n, cells);
    }
    int16_t offset = OffsetTransformed(slot) ? PatternWordTransform(2, e.offset) : e.offset;
    int16_t written = 0;
    if (ElementRecordDecode(slot, kRecordRewrite, &e.page, &offset, &written, e.kind, extent, rec,
                            aux) != 0) {
      result = 1;
    }
  }
  event.kind = ElementEventKind::Updated;
  ElementEventAnnounce(event);
  s.suppress = 0;
  WorkFileModifiedFlag(1);
  return result;
}

int16_t EntryElementGet(int16_t slot, EntryView& e, int16_t* kind, int16_t* attrs, float* extent,
                        void* rec, int16_t* aux);

// Whether the index of work file 1 may hold a free entry: only then can the
// store's search for one find anything.
bool FreeEntryMayExist(const WorkFile& wf) {
  int32_t& clear = Ops().freeClearUpTo;
  // An undo that takes the index back to an earlier count drops entries.
  if (clear > wf.elementCount) clear = wf.elementCount;
  if (clear < 0) {
    constexpr int kBlock = 4096;
    std::vector<uint8_t> kinds(kBlock);
    int32_t upTo = 0;
    for (int first = 1; first <= wf.elementCount; first += kBlock) {
      const int take = std::min(kBlock, wf.elementCount - first + 1);
      if (ElementKindsRead(1, static_cast<int16_t>(first), static_cast<int16_t>(take),
                           kinds.data()) != 0)
        return true;
      const auto free = std::find(kinds.begin(), kinds.begin() + take, uint8_t{0});
      upTo += static_cast<int32_t>(free - kinds.begin());
      if (free != kinds.begin() + take) break;
    }
    clear = upTo;
  }
  return clear < wf.elementCount;
}

}  // namespace

void ElementFreeEntryWritten(int16_t slot, int16_t number, int16_t kind, bool appended) {
  if (slot != 1) return;
  int32_t& clear = Ops().freeClearUpTo;
  if (clear < 0) return;
  if (kind == 0) {
    if (number <= clear) clear = number - 1;
  } else if (number == clear + 1) {
    // An element right after the known part: appended it extends it; written
    // over a free entry, the rest is found again by the next walk.
    clear = appended ? number : -1;
  }
}

void ElementFreeEntriesForget() { Ops().freeClearUpTo = -1; }

void ElementPickCellsGet(int16_t number, int16_t cells[2]) {
  if (!InTable(number)) {
    cells[0] = cells[1] = 0;
    return;
  }
  cells[0] = Ops().cells[2 * number];
  cells[1] = Ops().cells[2 * number + 1];
}

void ElementPickCellsSet(int16_t number, const int16_t cells[2]) {
  if (!InTable(number)) return;
  Ops().cells[2 * number] = cells[0];
  Ops().cells[2 * number + 1] = cells[1];
}

const int16_t* ElementPickCellsRange(int16_t first, int16_t last) {
  if (!InTable(first) || !InTable(last)) return nullptr;
  return Ops().cells.data() + 2 * static_cast<size_t>(first);
}

void ElementPickCellsClear() { std::fill(Ops().cells.begin(), Ops().cells.end(), 0); }

int32_t RetiredSpaceGet(int16_t number) { return InTable(number) ? Ops().space[number] : 0; }

void RetiredSpaceSet(int16_t number, int32_t size) {
  if (!InTable(number)) return;
  OpsState& s = Ops();
  int32_t& space = s.space[number];
  s.spacesOffered += (size > 0 ? 1 : 0) - (space > 0 ? 1 : 0);
  space = size;
}

int16_t JournalSuppressStateGet() { return Ops().suppress; }
void JournalSuppressStateSet(int16_t state) { Ops().suppress = state; }
void ElementStoreLimitReset() { Ops().refusals = 0; }

void ElementStoreLimitRefuse(int limit) {
  if (++Ops().refusals == 1) StoreLimitMessageShow(limit);
}

void ElementOpsReset() {
  OpsState& s = Ops();
  ElementPickCellsClear();
  std::fill(s.space.begin(), s.space.end(), 0);
  s.spacesOffered = 0;
  s.suppress = 0;
  s.refusals = 0;
  s.drawnWorkFile = 1;
  s.storeLimit = kStoreLimit;
  ElementFreeEntriesForget();
}

namespace {

// The record of a point, line or notch mark from its entry; 1 for anything
// the plain copy cannot give as the record codec would.
int16_t PointsRead(int16_t slot, const EntryView& e, int16_t* kind, float* rec) {
  if ((e.kind != kKindPoint && e.kind != kKindLine && e.kind != kKindNotchMark) ||
      OffsetTransformed(slot) || e.offset < 1 || e.offset > kDataPageSize)
    return 1;
  if (ElementPointsRecordRead(slot, e.page, e.offset, e.kind, rec) != 0) return 1;
  *kind = e.kind;
  return 0;
}

// The record of a live element of work file 1 read as its entry's size of
// bytes in one read of the page cache and decoded from them: the fields the
// codec reads one at a time from the file (a page-cache call each, a dozen
// for a small arc or curve), for the walks that read many. False when it
// cannot be read so, a record running past its entry's size among them
// (the caller then reads it field by field, as always).
bool WholeRecordRead(int16_t slot, const EntryView& e, float* extent, void* rec, int16_t* aux) {
  constexpr int kWholeMax = 2048;
  if (slot != 1 || e.kind < 1 || e.kind >= kKindRetired || e.size < 1 || e.size > kWholeMax ||
      e.offset < 1 || e.offset > kDataPageSize)
    return false;
  uint8_t bytes[kWholeMax];
  int16_t page = e.page, offset = e.offset, cp = 0, co = 0;
  if (PagedFileIo(kPagedRead, WorkFileSlot(slot).data, bytes, e.size, &page, &offset, &cp, &co) !=
      0)
    return false;
  return ElementRecordFromBytes(kFormatVersionCurrent, e.kind, bytes, e.size, 0, extent, rec,
                                aux) == 0;
}

}  // namespace

int16_t ElementGet(int16_t slot, int16_t number, int16_t* kind, int16_t* attrs, float* extent,
                   void* rec, int16_t* aux) {
  *kind = -1;
  if ((slot != 1 && slot != 2) || !WorkFileIsOpen(slot)) return 1;
  if (number < 1 || number > WorkFileSlot(slot).elementCount) return 1;
  EntryView e;
  const int16_t rc = EntryRead(slot, number, e);
  if (rc != 0) return rc;
  return EntryElementGet(slot, e, kind, attrs, extent, rec, aux);
}

int16_t ElementGetByEntry(int16_t slot, const uint8_t* entry, int16_t* kind, int16_t* attrs,
                          float* extent, void* rec, int16_t* aux) {
  *kind = -1;
  if ((slot != 1 && slot != 2) || !WorkFileIsOpen(slot)) return 1;
  EntryView e;
  ElementEntryDecode(entry, &e.kind, e.attrs, &e.page, &e.offset, &e.size);
  // Points and lines, the bulk of a pattern, skip the record codec (a
  // notch mark's box lies in its record, which the plain copy leaves).
  if ((e.kind == kKindLine || e.kind == kKindPoint) &&
      PointsRead(slot, e, kind, static_cast<float*>(rec)) == 0) {
    std::memcpy(attrs, e.attrs, sizeof e.attrs);
    return 0;
  }
  if (WholeRecordRead(slot, e, extent, rec, aux)) {
    std::memcpy(attrs, e.attrs, sizeof e.attrs);
    *kind = e.kind;
    return 0;
  }
  return EntryElementGet(slot, e, kind, attrs, extent, rec, aux);
}

int16_t ElementPointsGet(int16_t slot, int16_t number, int16_t* kind, float* rec) {
  *kind = -1;
  if ((slot != 1 && slot != 2) || !WorkFileIsOpen(slot)) return 1;
  if (number < 1 || number > WorkFileSlot(slot).elementCount) return 1;
  EntryView e;
  if (EntryRead(slot, number, e) != 0) return 1;
  return PointsRead(slot, e, kind, rec);
}

int16_t ElementPointsGetByEntry(int16_t slot, const uint8_t* entry, int16_t* kind, float* rec) {
  *kind = -1;
  if ((slot != 1 && slot != 2) || !WorkFileIsOpen(slot)) return 1;
  EntryView e;
  ElementEntryDecode(entry, &e.kind, e.attrs, &e.page, &e.offset, &e.size);
  return PointsRead(slot, e, kind, rec);
}

namespace {

// The element of entry e into the caller's buffers, as ElementGet gives it.
int16_t EntryElementGet(int16_t slot, EntryView& e, int16_t* kind, int16_t* attrs, float* extent,
                        void* rec, int16_t* aux) {
  if (e.kind >= kKindRetired || e.kind == 0) {
    *kind = 0;
    return 0;
  }
  std::memcpy(attrs, e.attrs, sizeof e.attrs);
  if (OffsetTransformed(slot)) e.offset = PatternWordTransform(2, e.offset);
  if (e.offset > kDataPageSize) {
    *kind = StoreDamagedOffsetAsk() ? 0 : -1;
    return 0;
  }
  int16_t size = 0;
  if (ElementRecordDecode(slot, kRecordRead, &e.page, &e.offset, &size, e.kind, extent, rec, aux) !=
      0)
    return 1;
  // A seam-allowance record whose count asks for more bytes than its entry
  // gives it was not written as one: the columns read would belong to the
  // next record. It reads as an empty record.
  if (e.kind == kKindSeamRecord && size > e.size) std::memset(rec, 0, kSeamRecordBytes);
  *kind = e.kind;
  return 0;
}

}  // namespace

int16_t ElementStore(int16_t slot, int16_t kind, const int16_t* attrs, void* rec, int16_t* aux,
                     int16_t* number) {
  return ElementStoreLinked(slot, kind, attrs, rec, aux, nullptr, number);
}

int16_t ElementStoreLinked(int16_t slot, int16_t kind, const int16_t* attrs, void* rec,
                           int16_t* aux, const void* links, int16_t* number) {
  *number = 0;
  if ((slot != 1 && slot != 2) || !WorkFileIsOpen(slot)) return 1;
  if (kind < 1 || kind > 92) return 1;
  // A curve outside 1..15 points would be written as a 3-point curve: another
  // curve than the one asked for.
  if (kind == kKindCurve && (aux[0] < 1 || aux[0] > kCurveMaxPoints)) return 1;
  WorkFile& wf = WorkFileSlot(slot);
  OpsState& s = Ops();

  ElementPointsCompact(kind, rec, aux);
  float extent[4] = {0, 0, 0, 0};
  ExtentOf(kind, static_cast<const float*>(rec), aux, extent);

  int16_t cells[2] = {0, 0};
  int32_t size = 0;
  int16_t recMode = kRecordAppend, reuse = 0, page = 0, offset = 0;
  if (slot == 1) {
    CellsCompute(kind, extent, cells);
    if (UndoNoReuseFlag() == 0)
      ElementDataSize(kind, rec, aux, &size, &recMode, &reuse, &page, &offset);
  }
  if (recMode == kRecordAppend && wf.elementCount >= s.storeLimit) {
    ++s.refusals;
    if (s.refusals == 1) StoreLimitMessageShow(s.storeLimit);
    return 1;
  }

  int16_t written = 0;
  int16_t rc = ElementRecordDecode(slot, recMode, &page, &offset, &written, kind, extent, rec, aux);
  if (rc != 0) return 1;
  if (recMode == kRecordAppend) size = written;

  // A free entry (an undone store) takes the new element before the index grows.
  int16_t target = reuse;
  if (slot == 1 && recMode == kRecordAppend && wf.retiredCount > 0 && FreeEntryMayExist(wf)) {
    int16_t seen = 0;
    for (int16_t p = 1; p <= wf.elementCount && seen < wf.retiredCount; ++p) {
      if (!CellsEmpty(p)) continue;
      ++seen;
      uint8_t raw[kEntrySize];
      int16_t k = 0;
      if (ElementEntryRawIo(slot, kEntryRead, p, &k, raw) != 0) break;
      if (k == 0) {
        target = p;
        break;
      }
    }
  }

  if (OffsetTransformed(slot)) offset = PatternWordTransform(1, offset);
  int16_t entrySize = static_cast<int16_t>(size);
  int16_t k = kind;
  int16_t n = target;
  int16_t attrsCopy[kAttrCount];
  std::memcpy(attrsCopy, attrs, sizeof attrsCopy);
  rc = ElementEntryLocate(slot, target > 0 ? kEntryWrite : kEntryAppend, &k, attrsCopy, &page,
                          &offset, &entrySize, &n, links);
  if (rc != 0 || n < 1) return 1;

  ++wf.liveCount;
  if (target > 0) {
    --wf.retiredCount;
  } else {
    ++wf.elementCount;
  }
  if (slot == 1) {
    ElementPickCellsSet(n, cells);
    RetiredSpaceSet(n, 0);
  }
  ViewModeFlagIo(kDrawnFileSet, slot, 0);
  if (slot == 1 && s.suppress != 1) UndoControl(store::kUndoRecord, n);
  if (slot == 1) WorkFileModifiedFlag(1);
  Announce(ElementEventKind::Stored, slot, n, attrs[kAttrSize]);
  *number = n;
  return 0;
}

int16_t ElementDelete(int16_t slot, int16_t number) {
  if (number < 1) return 1;
  if ((slot != 1 && slot != 2) || !WorkFileIsOpen(slot)) return 1;
  ViewModeFlagIo(kDrawnFileSet, slot, 0);
  WorkFile& wf = WorkFileSlot(slot);
  if (number > wf.elementCount) return 1;
  uint8_t raw[kEntrySize];
  int16_t kind = 0;
  if (ElementEntryRawIo(slot, kEntryRead, number, &kind, raw) != 0) return 1;
  // Only a live element can be retired: a second delete would push the kind
  // past every valid value and the counts out of step.
  if (kind < 1 || kind >= kKindRetired) return 1;
  OpsState& s = Ops();
  if (slot == 1 && s.suppress != 1) {
    UndoControl(store::kUndoRecord, static_cast<int16_t>(-number));
    PieceExtentFlagSet();
  }
  ElementEvent event;
  event.slot = slot;
  event.number = number;
  // The delete of an update by exchange: the update is announced itself.
  event.quiet = s.suppress == 2;
  event.kind = ElementEventKind::Deleting;
  ElementEventAnnounce(event);
  if (slot == 1) {
    if (s.suppress != 2) {
      uint8_t links[18];
      if (ElementInfoFieldIo(slot, store::kInfoRead, number, kInfoLinks, links) == 0) {
        const int16_t code = LeShortGetNative(links);
        const int16_t partner = LeShortGetNative(links + 2);
        if (code >= 1 && code <= 3 && partner >= 1 && !CellsEmpty(partner)) {
          int16_t zero = 0;
          ElementInfoFieldIo(slot, store::kInfoWrite, partner, kInfoOwner, &zero);
        }
      }
    }
    CellsClear(number);
  }
  if (ElementEntryRawIo(slot, kEntryRead, number, &kind, raw) != 0) return 1;
  kind = static_cast<int16_t>(kind + kKindRetired);
  if (ElementEntryRawIo(slot, kEntryWrite, number, &kind, raw) != 0) return 1;
  ++wf.retiredCount;
  --wf.liveCount;
  event.kind = ElementEventKind::Deleted;
  event.size = raw[2];
  ElementEventAnnounce(event);
  return 0;
}

int16_t ElementRetire(int16_t mode, int16_t p, int16_t q) {
  if (!WorkFileIsOpen(1)) return 0;
  RetireInSlot(1, mode, p, q);
  return 0;
}

int16_t ElementUpdate(int16_t mode, int16_t slot, int16_t redraw, int16_t* number, int16_t value,
                      void* rec, int16_t* aux) {
  const int16_t n = *number;
  if (n < 1) return 1;
  if ((slot != 1 && slot != 2) || !WorkFileIsOpen(slot)) return 1;
  OpsState& s = Ops();
  ViewModeFlagIo(kDrawnFileSet, slot, 0);
  EntryView e;
  if (EntryRead(slot, n, e) != 0) return 1;
  if (e.kind == 0 || e.kind >= kKindRetired) {
    *number = 0;
    return 0;
  }
  const bool undoOn = UndoLevels() != 0;
  if (mode == kUpdateGeometry) return GeometryUpdate(slot, n, redraw, e, undoOn, rec, aux);
  s.suppress = 2;
  int16_t result = 0;
  ElementEvent event = UpdateEvent(slot, n, redraw);

  if ((mode == kUpdateSize || mode == kUpdateColour) &&
      (e.kind == kKindValueLabel || (e.kind == kKindPoint && e.attrs[kAttrPenKind] == 11))) {
    s.suppress = 0;
    return 0;
  }
  int16_t attrs[kAttrCount];
  std::memcpy(attrs, e.attrs, sizeof attrs);
  switch (mode) {
    case kUpdateSize: attrs[kAttrSize] = value; break;
    case kUpdateColour: attrs[kAttrColour] = value; break;
    case kUpdateLineKind:
      if (e.kind == kKindPoint) {
        attrs[kAttrPenKind] = value;
      } else {
        attrs[kAttrLineKind] = value;
        if (value >= 101 && value <= 255) {
          attrs[kAttrPenKind] = DrawDecorSubStyle();
        } else {
          attrs[kAttrLineWidth] = 0;
        }
      }
      break;
    case kUpdateLineWidth: attrs[kAttrLineWidth] = value; break;
    case kUpdateGroup: attrs[kAttrGroup] = value; break;
    case kUpdatePenKind: attrs[kAttrPenKind] = value; break;
    default: s.suppress = 0; return 1;
  }

  if (!undoOn || mode == kUpdateGroup) {
    uint8_t links[18] = {};
    ElementInfoIo(slot, store::kInfoRead, n, kInfoLinks, links);
    event.inPlace = true;
    event.oldSize = e.attrs[kAttrSize];
    event.size = attrs[kAttrSize];
    event.kind = ElementEventKind::Updating;
    ElementEventAnnounce(event);
    int16_t k = e.kind, num = n;
    ElementEntryLocate(slot, kEntryWrite, &k, attrs, &e.page, &e.offset, &e.size, &num);
    event.kind = ElementEventKind::Updated;
    ElementEventAnnounce(event);
    ElementInfoIo(slot, store::kInfoWrite, n, kInfoLinks, links);
  } else {
    // An attribute change kept for undo copies the element: callers that
    // change only attributes pass no record buffers, so the copy reads into
    // the store's own buffers.
    static ElementScratchBuffers copy;
    if (rec == nullptr || aux == nullptr) {
      rec = copy.rec;
      aux = copy.aux;
    }
    int16_t offset = OffsetTransformed(slot) ? PatternWordTransform(2, e.offset) : e.offset;
    int16_t size = 0;
    float extent[4];
    if (ElementRecordDecode(slot, kRecordRead, &e.page, &offset, &size, e.kind, extent, rec, aux) !=
        0) {
      s.suppress = 0;
      return 1;
    }
    event.kind = ElementEventKind::Updating;
    ElementEventAnnounce(event);
    result = ReplaceByExchange(slot, n, e.kind, attrs, rec, aux);
    event.kind = ElementEventKind::Updated;
    ElementEventAnnounce(event);
  }
  s.suppress = 0;
  WorkFileModifiedFlag(1);
  return result;
}

namespace {

// Geometry updates in place of elements of one slot, gathered and then made
// together: announced once before and once after, the boxes and pick cells
// set in the order the updates came, the records written a run at a time.
// Each element comes out as GeometryUpdate in place leaves it.
class InPlaceRun {
 public:
  InPlaceRun(int16_t slot, int16_t redraw) : slot_(slot), redraw_(redraw) {
    numbers_.clear();
    records_.clear();
  }
  ~InPlaceRun() {
    if (&lists_ != &owned_) lists_.inUse = false;
  }
  InPlaceRun(const InPlaceRun&) = delete;
  InPlaceRun& operator=(const InPlaceRun&) = delete;
  void Add(int16_t number, const EntryView& e, void* rec, int16_t* aux) {
    numbers_.push_back(number);
    RecordRewrite r;
    r.page = e.page;
    r.offset = OffsetTransformed(slot_) ? PatternWordTransform(2, e.offset) : e.offset;
    r.kind = e.kind;
    r.rec = rec;
    r.aux = aux;
    records_.push_back(r);
  }
  // Makes the updates gathered so far; 0, or 1 when a write failed.
  int16_t Write() {
    if (numbers_.empty()) return 0;
    OpsState& s = Ops();
    s.suppress = 2;
    const int count = static_cast<int>(numbers_.size());
    ElementEvent event = UpdateEvent(slot_, 0, redraw_);
    event.geometry = true;
    event.inPlace = true;
    event.numbers = numbers_.data();
    event.count = count;
    event.kind = ElementEventKind::UpdatingMany;
    ElementEventAnnounce(event);
    extents_.resize(numbers_.size());
    for (size_t i = 0; i < numbers_.size(); ++i) {
      RecordRewrite& r = records_[i];
      r.extent = extents_[i].data();
      ExtentOf(r.kind, static_cast<const float*>(r.rec), r.aux, r.extent);
    }
    if (slot_ == 1) CellsSet();
    const int16_t result = ElementRecordsRewrite(slot_, records_.data(), count) != 0 ? 1 : 0;
    event.kind = ElementEventKind::UpdatedMany;
    ElementEventAnnounce(event);
    s.suppress = 0;
    WorkFileModifiedFlag(1);
    numbers_.clear();
    records_.clear();
    return result;
  }

 private:
  // The pick cells of the elements from their new boxes, set in turn: the
  // boxes inside the grid a stretch at a time, one that grows the grid (and
  // remaps the cells set so far) on its own.
  void CellsSet() {
    const size_t count = numbers_.size();
    masks_.resize(2 * count);
    for (size_t i = 0; i < count;) {
      if (records_[i].kind > 90) {
        CellsCompute(records_[i].kind, extents_[i].data(), &masks_[2 * i]);
        ElementPickCellsSet(numbers_[i], &masks_[2 * i]);
        ++i;
        continue;
      }
      size_t end = i;
      while (end < count && records_[end].kind <= 90) ++end;
      while (i < end) {
        const size_t done = static_cast<size_t>(
            PickGridCellsInside(extents_[i].data(), static_cast<int>(end - i), &masks_[2 * i]));
        for (size_t k = i; k < i + done; ++k) CellsPut(numbers_[k], &masks_[2 * k]);
        i += done;
        if (i == end) break;
        CellsCompute(records_[i].kind, extents_[i].data(), &masks_[2 * i]);
        ElementPickCellsSet(numbers_[i], &masks_[2 * i]);
        ++i;
      }
    }
  }

  // ElementPickCellsSet without looking the table up for each element.
  void CellsPut(int16_t number, const int16_t cells[2]) {
    if (!InTable(number)) return;
    cells_[2 * static_cast<size_t>(number)] = cells[0];
    cells_[2 * static_cast<size_t>(number) + 1] = cells[1];
  }

  // The lists of a run, kept from one call to the next: fresh large lists
  // on every call would cost the page faults of their memory each time.
  struct Lists {
    std::vector<int16_t> masks, numbers;
    std::vector<RecordRewrite> records;
    // Read as four floats a box, one after the other.
    static_assert(sizeof(std::array<float, 4>) == 4 * sizeof(float));
    std::vector<std::array<float, 4>> extents;
    bool inUse = false;  // of the kept lists: a run is using them
  };
  // The kept lists, or (for a run made while another is being made, from a
  // listener) lists of its own.
  Lists& ListsTake() {
    static Lists kept;
    if (kept.inUse) return owned_;
    kept.inUse = true;
    return kept;
  }

  int16_t slot_, redraw_;
  int16_t* cells_ = Ops().cells.data();
  Lists owned_;
  Lists& lists_ = ListsTake();
  std::vector<int16_t>& masks_ = lists_.masks;
  std::vector<int16_t>& numbers_ = lists_.numbers;
  std::vector<RecordRewrite>& records_ = lists_.records;
  std::vector<std::array<float, 4>>& extents_ = lists_.extents;
};

}  // namespace

namespace {

int16_t GeometryUpdates(int16_t slot, int16_t redraw, ElementGeometry* items, int count, bool runs);

}  // namespace

int16_t ElementsGeometryUpdate(int16_t slot, int16_t redraw, ElementGeometry* items, int count) {
  return GeometryUpdates(slot, redraw, items, count, false);
}

int16_t ElementsGeometryUpdateInRuns(int16_t slot, ElementGeometry* items, int count) {
  return GeometryUpdates(slot, 0, items, count, true);
}

namespace {

int16_t GeometryUpdates(int16_t slot, int16_t redraw, ElementGeometry* items, int count,
                        bool runs) {
  if ((slot != 1 && slot != 2) || !WorkFileIsOpen(slot)) return 1;
  int16_t result = 0;
  auto single = [&](ElementGeometry& g) {
    if (ElementUpdate(kUpdateGeometry, slot, redraw, &g.number, 0, g.rec, g.aux) != 0) result = 1;
  };
  // Kept for undo, every element is copied under a new number and journalled
  // as a single update does.
  if (UndoLevels() != 0) {
    for (int i = 0; i < count; ++i) single(items[i]);
    return result;
  }
  // The entries of the elements, read a block of index pages at a time
  // (an update in place leaves its entry as it was): elements given in
  // rising numbers read every entry once.
  // As many entries as one read of index pages brings.
  constexpr int kBlock = 1024;
  const int elements = WorkFileSlot(slot).elementCount;
  std::vector<uint8_t> block(static_cast<size_t>(kBlock) * kEntrySize);
  int blockFirst = 0, blockLast = -1;
  std::vector<uint8_t> seen(static_cast<size_t>(elements) + 1, 0);
  ViewModeFlagIo(kDrawnFileSet, slot, 0);
  // The updates in place are written a run at a time and announced once a
  // run when the caller asked for runs.
  InPlaceRun run(slot, redraw);
  for (int i = 0; i < count; ++i) {
    ElementGeometry& g = items[i];
    const int n = g.number;
    // Numbers out of range, and an element met a second time (an earlier
    // update by exchange may have moved it), go the single way.
    if (n < 1 || n > elements || seen[static_cast<size_t>(n)] != 0) {
      if (run.Write() != 0) result = 1;
      single(g);
      continue;
    }
    if (n < blockFirst || n > blockLast) {
      const int take = std::min(kBlock, elements - n + 1);
      if (ElementEntriesRead(slot, static_cast<int16_t>(n), static_cast<int16_t>(take),
                             block.data()) != 0) {
        single(g);
        continue;
      }
      blockFirst = n;
      blockLast = n + take - 1;
    }
    seen[static_cast<size_t>(n)] = 1;
    EntryView e;
    ElementEntryDecode(&block[static_cast<size_t>(n - blockFirst) * kEntrySize], &e.kind, e.attrs,
                       &e.page, &e.offset, &e.size);
    if (e.kind == 0 || e.kind >= kKindRetired) {
      g.number = 0;
      continue;
    }
    bool compacted = false;
    if (runs) {
      if (GeometryRefused(e.kind, g.aux)) {
        result = 1;
        continue;
      }
      ElementPointsCompact(e.kind, g.rec, g.aux);
      compacted = true;
      const int32_t newSize = ElementRecordSize(e.kind, g.rec, g.aux);
      if (newSize >= 0 && newSize <= e.size) {
        run.Add(g.number, e, g.rec, g.aux);
        continue;
      }
      if (run.Write() != 0) result = 1;
    }
    bool inPlace = true;
    if (GeometryUpdate(slot, g.number, redraw, e, false, g.rec, g.aux, &inPlace, compacted) != 0)
      result = 1;
    // An update by exchange rewrites entries: the block is read again.
    if (!inPlace) blockLast = -1;
  }
  if (run.Write() != 0) result = 1;
  return result;
}

}  // namespace

int16_t ElementKindOf(int16_t number, int16_t* kind, int16_t* size, int16_t* master) {
  if (number == 0) return 1;
  const int16_t slot = number > 0 ? 1 : 2;
  const int16_t n = static_cast<int16_t>(number > 0 ? number : -number);
  if (!WorkFileIsOpen(slot) || n > WorkFileSlot(slot).elementCount) return 1;
  uint8_t raw[kEntrySize];
  int16_t k = 0;
  if (ElementEntryRawIo(slot, kEntryRead, n, &k, raw) != 0) return 1;
  *kind = k;
  *size = raw[2];
  *master = EntryLinksDecode(raw).master;
  return (k < 1 || k >= 90) ? 1 : 0;
}

int16_t ElementMarkCount(int16_t number, int16_t* count) {
  *count = 0;
  if (number < 1 || number > WorkFileSlot(1).elementCount || CellsEmpty(number)) return 0;
  int16_t c = 0;
  for (int16_t i = 1; i <= number; ++i) {
    int16_t cells[2];
    ElementPickCellsGet(i, cells);
    if (cells[0] != 0) ++c;
  }
  *count = c;
  return 0;
}

int16_t ElementLinkRenumber(int16_t clearName, int16_t sourceSlot, int16_t number,
                            int16_t targetSlot, int16_t newNumber) {
  if (number < 1 || newNumber < 1) return 1;
  uint8_t links[18] = {};
  int16_t rc = ElementInfoFieldIo(sourceSlot, store::kInfoRead, number, kInfoLinks, links);
  if (rc != 0) return rc;
  int16_t code = LeShortGetNative(links);
  int16_t partner = LeShortGetNative(links + 2);
  if (code >= 1 && code <= 3 && partner != 0) {
    int16_t found = 0;
    const int16_t count = WorkFileSlot(targetSlot).elementCount;
    for (int16_t i = 1; i <= count; ++i) {
      int16_t owner = 0;
      if (ElementInfoFieldIo(targetSlot, store::kInfoRead, i, kInfoOwner, &owner) != 0) break;
      if (owner == -partner) {
        found = i;
        break;
      }
    }
    if (found > 0) {
      ElementInfoFieldIo(targetSlot, store::kInfoWrite, found, kInfoOwner, &newNumber);
      partner = found;
    } else {
      // The partner is not copied yet: it will find this copy by the marker.
      partner = static_cast<int16_t>(-number);
    }
    LeShortPutNative(links + 2, partner);
  }
  if (clearName == 1) std::memset(links + 4 + 8, 0, 6);
  return ElementInfoFieldIo(targetSlot, store::kInfoWrite, newNumber, kInfoLinks, links);
}

void ElementStoredExtent(int16_t kind, void* rec, int16_t* aux, float extent[4]) {
  ElementPointsCompact(kind, rec, aux);
  ExtentOf(kind, static_cast<const float*>(rec), aux, extent);
}

void ElementPointsCompact(int16_t kind, void* recIn, int16_t* aux) {
  if (kind != kKindValueLabel && kind != kKindCurve && kind != kKindPolyline) return;
  float* rec = static_cast<float*>(recIn);
  const int n = aux[0];
  const int maxN = kind == kKindPolyline ? kPolylineMaxPoints : kCurveMaxPoints;
  if (n < 3 || n > maxN) return;
  const double tol = 0.01 * store::UnitScale();
  float px = rec[0], py = rec[1];
  int kept = 1;
  for (int i = 1; i < n; ++i) {
    float x = rec[2 * i], y = rec[2 * i + 1];
    // Each point is compared with its predecessor in the input, kept or not.
    double d = std::hypot(static_cast<double>(x) - px, static_cast<double>(y) - py);
    px = x;
    py = y;
    if (d > tol) {
      rec[2 * kept] = x;
      rec[2 * kept + 1] = y;
      ++kept;
    }
  }
  if (kept == n) return;
  if (kind == kKindCurve) {
    rec[2 * kept] = rec[2 * n];
    rec[2 * kept + 1] = rec[2 * n + 1];
  } else if (kind == kKindValueLabel) {
    // The label's values follow its points and must follow them down.
    const int values =
        std::max(0, static_cast<int>(aux[4])) * std::max(0, static_cast<int>(aux[5]));
    std::memmove(rec + 2 * kept, rec + 2 * n,
                 sizeof(float) * static_cast<size_t>(std::min(values, 500)));
  }
  aux[0] = static_cast<int16_t>(kept);
}

int16_t ViewModeFlagIo(int16_t mode, int16_t value, int16_t viewRow) {
  OpsState& s = Ops();
  switch (mode) {
    case 1:
      if (value == 1 || value == 2) s.drawnWorkFile = value;
      return 0;
    case 3: return s.drawnWorkFile;
    case 2:
    case 4:
    case 5:
      // The work file a window shows is the display mode of its slot in the
      // display's live view table.
      if (s.windows) return s.windows(mode, value, viewRow);
      return mode == 5 ? 1 : 0;
    default: return 0;
  }
}

void ViewWorkFileAccessorSet(ViewWorkFileAccessor accessor) { Ops().windows = std::move(accessor); }

int16_t RetiredSpaceTable(int16_t mode, int32_t size) {
  WorkFile& wf = WorkFileSlot(1);
  OpsState& s = Ops();
  if (mode == 0) {
    std::fill(s.space.begin(), s.space.end(), 0);
    s.spacesOffered = 0;
    for (int16_t p = 1; p <= wf.elementCount && WorkFileIsOpen(1); ++p) {
      EntryView e;
      if (EntryRead(1, p, e) != 0) break;
      if (e.kind == 0 || e.kind > 99) RetiredSpaceSet(p, e.size);
    }
    return 0;
  }
  if (mode != 4 || wf.elementCount < 1 || wf.retiredCount < 1 || s.spacesOffered == 0) return 0;
  int32_t best = kMaxElementNumbers;
  int16_t chosen = 0;
  const int32_t limit = static_cast<int32_t>(size * 1.5);
  int16_t seen = 0;
  for (int16_t p = 1; p <= wf.elementCount; ++p) {
    if (!CellsEmpty(p)) continue;
    if (++seen > wf.retiredCount) break;
    int32_t space = s.space[p];
    if (space <= 0 || space < size) continue;
    if (space < limit) {
      chosen = p;
      break;
    }
    if (space < best) {
      best = space;
      chosen = p;
    }
  }
  if (chosen > 0) RetiredSpaceSet(chosen, 0);
  return chosen;
}

}  // namespace store
