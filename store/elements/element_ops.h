// The element operations every subsystem uses to read and change stored
// elements: get, store, update, delete, retire and revive, kind and mark
// queries, link renumbering, point compaction, the flag of the
// work file being drawn, the per-element pick cells and the table of reusable
// retired space.
#pragma once

#include <cstdint>
#include <functional>

#include "store/elements/element_records.h"

namespace store {

// One read's worth of the buffers ElementGet fills (about 16 KB): the caller
// that reads an element makes them (once per walk where it reads many) and
// hands them on to whatever uses what it read.
struct ElementScratchBuffers {
  int16_t attrs[kAttrCount] = {};
  float extent[4] = {};
  float rec[kElementRecFloats] = {};
  int16_t aux[kElementAuxShorts] = {};
};

inline constexpr int16_t kStoreLimit = 30000;        // numbers for new elements
inline constexpr int16_t kStoreLimitUpdate = 32700;  // while an update stores the new copy

// Kind out -1 on every failure, 0 for a retired or free element. 0 or 1.
int16_t ElementGet(int16_t slot, int16_t number, int16_t* kind, int16_t* attrs, float* extent,
                   void* rec, int16_t* aux);
// As ElementGet, from the element's 32-byte index entry as ElementEntriesRead
// gave it (for walks that read the entries a block at a time): the entry is
// not looked up again.
int16_t ElementGetByEntry(int16_t slot, const uint8_t* entry, int16_t* kind, int16_t* attrs,
                          float* extent, void* rec, int16_t* aux);
// The record of a live point (two floats), line (four) or notch mark (ten),
// the floats ElementGet gives, copied straight from the page cache: for
// walks that read many of them. 0 with kind set; 1 with nothing read for
// any other element, a retired one, or a number or slot out of range (the
// caller then takes ElementGet).
int16_t ElementPointsGet(int16_t slot, int16_t number, int16_t* kind, float* rec);
// As ElementPointsGet, from the element's 32-byte index entry.
int16_t ElementPointsGetByEntry(int16_t slot, const uint8_t* entry, int16_t* kind, float* rec);

// Stores a new element; *number its number, 0 when nothing was stored. 0, or 1
// when refused or when a write failed. rec and aux are compacted in place.
int16_t ElementStore(int16_t slot, int16_t kind, const int16_t* attrs, void* rec, int16_t* aux,
                     int16_t* number);
// ElementStore of an element whose entry carries links from the start: a
// buffer of the kInfoLinks field (short owner code, short owner, bytes 18-31)
// as ElementInfoIo would write it afterwards, in the one entry write of the
// store (no entry image of its own in the undo journal; undoing the store
// removes the element with its links).
int16_t ElementStoreLinked(int16_t slot, int16_t kind, const int16_t* attrs, void* rec,
                           int16_t* aux, const void* links, int16_t* number);

// Update modes.
enum UpdateMode : int16_t {
  kUpdateGeometry = 1,
  kUpdateSize = 2,
  kUpdateColour = 3,
  kUpdateLineKind = 4,  // pen kind for a point
  kUpdateLineWidth = 5,
  kUpdateGroup = 6,
  kUpdatePenKind = 7,
};
int16_t ElementUpdate(int16_t mode, int16_t slot, int16_t redraw, int16_t* number, int16_t value,
                      void* rec, int16_t* aux);

// Geometry updates of several elements, each as ElementUpdate with
// kUpdateGeometry would make it, one after the other (the same records,
// index, pick cells, events and undo steps): with undo off the entries are
// read a page of the index at a time. An element not live gets number 0.
// 0, or 1 when any update failed or was refused.
struct ElementGeometry {
  int16_t number = 0;
  void* rec = nullptr;
  int16_t* aux = nullptr;
};
int16_t ElementsGeometryUpdate(int16_t slot, int16_t redraw, ElementGeometry* items, int count);
// As ElementsGeometryUpdate with redraw 0, for a caller that shows the
// changes itself: with undo off, the updates in place that follow one
// another are made together and announced once (UpdatingMany, UpdatedMany
// in element_events.h), their records written a run at a time. Each element
// and every listener ends as the single updates leave them.
int16_t ElementsGeometryUpdateInRuns(int16_t slot, ElementGeometry* items, int count);

// Retires a live element (kind + 100). 0; 1 for a number out of range or an
// element that is not live (nothing changes then).
int16_t ElementDelete(int16_t slot, int16_t number);

// Work file 1: 1 retire p, 2 revive q, 3 retire p, revive q and exchange entries.
int16_t ElementRetire(int16_t mode, int16_t p, int16_t q);

// Positive numbers: work file 1; negative: work file 2. 0 for a live element
// of kind 1..89, else 1.
int16_t ElementKindOf(int16_t number, int16_t* kind, int16_t* size, int16_t* master);

// *count = the element's position among the live elements of work file 1.
int16_t ElementMarkCount(int16_t number, int16_t* count);

int16_t ElementLinkRenumber(int16_t clearName, int16_t sourceSlot, int16_t number,
                            int16_t targetSlot, int16_t newNumber);

// Drops near-duplicate points of a value label, curve or polyline in place.
void ElementPointsCompact(int16_t kind, void* rec, int16_t* aux);
// The box an element of that kind and record would be stored with (its
// points compacted first, as a store does).
void ElementStoredExtent(int16_t kind, void* rec, int16_t* aux, float extent[4]);

// 1 set / 3 get the work file being drawn; 2 set / 4 get that of a view row;
// 5 get that of the current view.
int16_t ViewModeFlagIo(int16_t mode, int16_t value, int16_t viewRow);
// Modes 2, 4 and 5 reach the work file each window shows, which the display
// keeps with its windows and registers at start-up. Without it no window shows
// a work file: mode 4 gives 0, mode 5 gives 1 and mode 2 changes nothing.
using ViewWorkFileAccessor = std::function<int16_t(int16_t mode, int16_t value, int16_t viewRow)>;
void ViewWorkFileAccessorSet(ViewWorkFileAccessor accessor);

// Mode 0 rebuilds the table; mode 4 takes the best retired space for a record
// of that size and returns its element (0 when none).
int16_t RetiredSpaceTable(int16_t mode, int32_t size);
int32_t RetiredSpaceGet(int16_t number);
void RetiredSpaceSet(int16_t number, int32_t size);

// Pick cells of elements of work file 1: (0, 0) marks a retired or free one.
void ElementPickCellsGet(int16_t number, int16_t cells[2]);
void ElementPickCellsSet(int16_t number, const int16_t cells[2]);
void ElementPickCellsClear();
// The pick cells of elements first..last of work file 1 side by side (two
// shorts each, as ElementPickCellsGet gives them), for walks over many
// elements; valid until an element is stored. Null when a number is out of
// the table.
const int16_t* ElementPickCellsRange(int16_t first, int16_t last);

// 0 normal; 1 a caller journals its own change; 2 while ElementUpdate runs.
int16_t JournalSuppressStateGet();
void JournalSuppressStateSet(int16_t state);

// Resets the once-per-command counter of refused stores.
void ElementStoreLimitReset();
// Counts a refusal at an element limit on the same counter as ElementStore,
// showing "vgen1" with the limit at the first refusal of the command.
void ElementStoreLimitRefuse(int limit);

// Forgets counts, cells, names state and flags (with the work files).
void ElementOpsReset();

// The store looks for a free entry (kind 0: an undone store, the padding of
// a one-file save) before each new element; it remembers how far the index
// of work file 1 is known to hold none. Every entry write and append of
// work file 1 reports its number and kind byte here; opening or closing the
// work file forgets what was known.
void ElementFreeEntryWritten(int16_t slot, int16_t number, int16_t kind, bool appended);
void ElementFreeEntriesForget();

}  // namespace store
