// The follow-ups that leave the records' structure alone.
#include "notches/followups/follow_reshape.h"

#include <array>

#include "display/draw/element_draw.h"
#include "geometry/values/value_ends.h"
#include "notches/followups/follow_common.h"
#include "notches/notch_mark.h"
#include "notches/notch_record.h"
#include "notches/notch_regenerate.h"
#include "notches/followups/seam_rebuild.h"
#include "seams/records/seam_record.h"
#include "seams/records/seam_refs.h"
#include "store/elements/element_ops.h"
#include "store/values/value_lists.h"

namespace notches {

namespace {

using geometry::PointF;
using seams::SeamAllowanceRecord;
using seams::SeamRef;
using seams::SeamWork;

// How far a notch mark's seam point may lie from the chain and still count as on it, five times
// the 0.01 used for coinciding ends.
constexpr float kOnChain = 0.05f;

void Redraw(int16_t element) {
  // Empty slots hold 0 and are skipped, so callers can pass record fields without testing them.
  if (element > 0) display::ViewDrawElements(display::kDrawElement, 0, element, -1);
}

int32_t RowsOf(int32_t count, const ElementRefEntry* rows, bool (*match)(int16_t),
               std::array<ElementRefEntry, kReshapeRowsMax>& out) {
  int32_t n = 0;
  // Takes no more rows than the table holds; DeleteFollowRun feeds it in slices for that reason.
  for (int32_t i = 0; i < count && n < kReshapeRowsMax; ++i)
    if (match(rows[i].type)) out[static_cast<size_t>(n++)] = rows[i];
  return n;
}

bool IsChain(int16_t t) { return t == kRefNotchChain; }
// Deletion uses this wider test because a crossing or corner notch can lose its reference element.
// Replacement asks for chain rows alone.
bool IsNotch(int16_t t) {
  return t == kRefNotchChain || t == kRefNotchCrossing || t == kRefNotchCorner;
}
bool IsEdge(int16_t t) { return t == kRefSeamEdge; }
bool IsLine(int16_t t) { return t == kRefSeamLine; }
bool IsCorner(int16_t t) { return t == kRefSeamCornerLine; }
bool IsMarkItem(int16_t t) { return t == kRefSeamNotchElement; }

void NewEnds(store::ValueHandle value, PointF& a, PointF& b) {
  store::ValueHandle va, vb;
  geometry::ValueEndPoints(value, va, vb, a, b);
}

// The definitions stay as they are, since the element keeps its number. Each mark is tested
// against its chain with the new shape, and then the group is regenerated.
int16_t ReplaceFollowNotch(int32_t count, const ElementRefEntry* rows, store::ValueHandle value) {
  int16_t last = 0;
  for (int32_t q = 0; q < count; ++q) {
    NotchRecord rec;
    if (!NotchRecordRead(rows[q].record, rec)) continue;
    for (int b = 0; b < rec.blockCount; ++b) {
      const NotchDefBlock& blk = rec.blocks[b];
      auto check = [&](int16_t mark) {
        NotchMarkBody body;
        if (mark <= 0 || !NotchMarkRead(mark, body)) return;
        // Set before the chain test, so a mark that still lies on its chain can also name the
        // group for the regeneration.
        last = mark;
        for (int c = 0; c < blk.ChainEntries(); ++c) {
          const int16_t e = blk.chain[c];
          if (e <= 0) continue;
          // The replaced element is tested by the new value, not by its stored shape. One chain
          // element within tolerance settles the mark.
          if (FollowPointOn(e == rows[q].element ? value : SeamRef(e), body.seam, kOnChain)) return;
        }
        // Off its seam: shown for the user's attention.
        display::ViewDrawElements(display::kDrawElement, 0, mark, 2);
      };
      // A negative count is read as none, and the slot limit keeps a large count from running past
      // the array.
      const int fwd = blk.forwardCount < 0 ? 0 : blk.forwardCount;
      for (int i = 0; i < fwd && i < kNotchForwardSlots; ++i) check(blk.forward[i]);
      const int bwd = blk.backwardCount < 0 ? 0 : blk.backwardCount;
      for (int i = 0; i < bwd && i < kNotchBackwardSlots; ++i) check(blk.backward[i]);
    }
  }
  if (last > 0) NotchGroupRegenerate(1, SeamRef(last));
  return 0;
}

// Finds which ends of the seam line moved and marks the corners there as held. An end that stayed
// leaves its corner alone.
int16_t ReplaceFollowSeamLine(int32_t count, const ElementRefEntry* rows, store::ValueHandle value,
                              const EditSnapshotRow& before) {
  PointF a, b;
  NewEnds(value, a, b);
  // Start is compared with start and end with end, so a new shape running the other way counts as
  // moved at both ends unless the two coincide.
  const bool startMoved = FollowDistance(a, before.start) > kFollowEndTol;
  const bool endMoved = FollowDistance(b, before.end) > kFollowEndTol;
  for (int32_t q = 0; q < count; ++q) {
    if (!seams::SeamRecordLoad(rows[q].record)) return 0;
    const SeamAllowanceRecord& r = SeamWork().record;
    const int n = r.Entries();
    if (n == 0) return 0;
    int e = -1;
    for (int i = 0; i < n && e < 0; ++i)
      if (r.seamLine[i] == rows[q].element) e = i;
    if (e < 0) continue;
    if (!startMoved && !endMoved) return 0;
    if (startMoved) SeamEntryHoldMark(e, 1);
    // The corner at a line's end belongs to the next entry, wrapping round: with n = 4 and e = 3
    // the start holds corner 3 and the end corner 0.
    if (endMoved) SeamEntryHoldMark((e + 1) % n, 1);
    // The hold call is given only an entry number, so the record must be loaded before it and
    // stored after it.
    seams::SeamRecordStore(seams::kSeamStoreUpdate, rows[q].record, seams::SeamWork().record);
  }
  return 0;
}

int16_t ReplaceFollowSeamListC(int32_t count, const ElementRefEntry* rows, store::ValueHandle value,
                               const EditSnapshotRow& before) {
  PointF a, b;
  NewEnds(value, a, b);
  // A corner line moved at both ends gets no hold. With one end or neither moved, its entry is
  // held.
  const bool bothMoved = FollowDistance(a, before.start) >= kFollowEndTol &&
                         FollowDistance(b, before.end) >= kFollowEndTol;
  for (int32_t q = 0; q < count; ++q) {
    if (!seams::SeamRecordLoad(rows[q].record)) return 0;
    const SeamAllowanceRecord& r = SeamWork().record;
    if (r.Entries() == 0) return 0;
    int e = -1;
    const int16_t el = rows[q].element;
    // Any of the three corner slots may name the line.
    for (int i = 0; i < r.Entries() && e < 0; ++i)
      if (r.cornerLine[i] == el || r.cornerLine2[i] == el || r.cornerLine3[i] == el) e = i;
    if (e < 0) continue;
    if (bothMoved) return 0;
    SeamEntryHoldMark(e, 1);
    seams::SeamRecordStore(seams::kSeamStoreUpdate, rows[q].record, seams::SeamWork().record);
  }
  return 0;
}

bool Listed(store::ValueHandle list, int16_t element) {
  const int n = store::ValueCount(list);
  for (int i = 1; i <= n; ++i)
    if (FollowItem(list, i) == element) return true;
  return false;
}

}  // namespace

int16_t ReplaceFollowRun(int32_t count, const ElementRefEntry* rows, store::ValueHandle value,
                         const EditSnapshotRow& before) {
  std::array<ElementRefEntry, kReshapeRowsMax> list;
  int32_t n = RowsOf(count, rows, IsChain, list);
  // Notch rows are followed first whatever else is listed. Seam-line rows then end the run, so
  // corner-line rows are reached only without them; seam-edge and notch-element rows have no
  // worker here.
  if (n > 0) ReplaceFollowNotch(n, list.data(), value);
  n = RowsOf(count, rows, IsLine, list);
  if (n > 0) return ReplaceFollowSeamLine(n, list.data(), value, before);
  n = RowsOf(count, rows, IsCorner, list);
  if (n > 0) ReplaceFollowSeamListC(n, list.data(), value, before);
  return 0;
}

// The record is read and stored anew for every row, so when several elements of one chain go, each
// removal starts from the result of the one before. Marks are redrawn, not regenerated.
int16_t DeleteFollowNotch(const ElementRefEntry* rows, int32_t count) {
  for (int32_t q = 0; q < count; ++q) {
    NotchRecord rec;
    if (!NotchRecordRead(rows[q].record, rec)) continue;
    const int16_t gone = rows[q].element;
    if (rows[q].type == kRefNotchChain) {
      for (int b = 0; b < rec.blockCount; ++b) {
        NotchDefBlock& blk = rec.blocks[b];
        const int n = blk.ChainEntries();
        int k = -1;
        for (int c = 0; c < n && k < 0; ++c)
          if (blk.chain[c] == gone) k = c;
        if (k < 0) continue;
        // Later elements move up with their directions, which must stay paired. Chain {4, 6, 9}
        // losing 6 becomes {4, 9, 0} with a count of 2.
        for (int c = k; c + 1 < n; ++c) {
          blk.chain[c] = blk.chain[c + 1];
          blk.direction[c] = blk.direction[c + 1];
        }
        blk.chain[n - 1] = blk.direction[n - 1] = 0;
        blk.chainCount = static_cast<int16_t>(n - 1);
        for (int i = 0; i < blk.forwardCount && i < kNotchForwardSlots; ++i)
          if (FollowKind(blk.forward[i]) == kNotchMarkKind) Redraw(blk.forward[i]);
        for (int i = 0; i < blk.backwardCount && i < kNotchBackwardSlots; ++i)
          Redraw(blk.backward[i]);
      }
    } else {
      NotchDefBlock& blk = rec.blocks[0];
      // The mark stays in forward[0]; only its reference in forward[1] is emptied, and only if it
      // names the deleted element.
      if (blk.ReferenceElement() == gone) blk.forward[1] = 0;
      Redraw(blk.forward[0]);
    }
    NotchDefStore(0, rec.blockCount, rows[q].record, rec.blocks);
  }
  return 0;
}

int16_t DeleteFollowSeamListA(const ElementRefEntry* rows, int32_t count) {
  for (int32_t q = 0; q < count; ++q) {
    if (rows[q].type != kRefSeamEdge || !seams::SeamRecordLoad(rows[q].record)) continue;
    SeamAllowanceRecord& r = SeamWork().record;
    if (r.Entries() == 0) continue;
    for (int i = 0; i < r.Entries(); ++i) {
      if (r.edge[i] != rows[q].element) continue;
      // The entry itself stays with its seam line, so the numbering of the other entries and their
      // corners does not shift.
      r.edge[i] = 0;
      Redraw(r.seamLine[i]);
      break;
    }
    seams::SeamRecordStore(seams::kSeamStoreUpdate, rows[q].record, seams::SeamWork().record);
  }
  return 0;
}

int16_t DeleteFollowSeamListB(const ElementRefEntry* rows, int32_t count, store::ValueHandle list) {
  for (int32_t q = 0; q < count; ++q) {
    if (rows[q].type != kRefSeamLine || !seams::SeamRecordLoad(rows[q].record)) continue;
    SeamAllowanceRecord& r = SeamWork().record;
    // A record whose remaining seam lines are all being deleted is left untouched. For lines {11,
    // 12}, deleting both changes nothing here, while deleting only 11 empties its entry because 12
    // stays.
    bool someStay = false;
    for (int i = 0; i < r.Entries() && !someStay; ++i)
      someStay = r.seamLine[i] != 0 && !Listed(list, r.seamLine[i]);
    if (!someStay) continue;
    for (int i = 0; i < r.Entries(); ++i) {
      if (r.seamLine[i] != rows[q].element) continue;
      r.seamLine[i] = 0;
      Redraw(r.edge[i]);
      seams::SeamRecordStore(seams::kSeamStoreUpdate, rows[q].record, seams::SeamWork().record);
    }
  }
  return 0;
}

int16_t DeleteFollowSeamListC(const ElementRefEntry* rows, int32_t count) {
  for (int32_t q = 0; q < count; ++q) {
    if (!seams::SeamRecordLoad(rows[q].record)) continue;
    SeamAllowanceRecord& r = SeamWork().record;
    for (int i = 0; i < r.Entries(); ++i) {
      // A corner already held is passed over, so its present hold is not written again.
      if (r.cornerLine[i] != rows[q].element || r.corner[i].hold != 0) continue;
      SeamEntryHoldMark(i, 1);
      break;
    }
    seams::SeamRecordStore(seams::kSeamStoreUpdate, rows[q].record, seams::SeamWork().record);
  }
  return 0;
}

int16_t DeleteFollowMarkItem(const ElementRefEntry* rows, int32_t count) {
  store::ElementScratchBuffers sc;
  for (int32_t q = 0; q < count; ++q) {
    // Read into a local copy because nothing is changed: marks on the deleted element are only
    // redrawn, and the shared work record keeps its contents.
    SeamAllowanceRecord r;
    if (!seams::SeamRecordRead(rows[q].record, r) || r.Entries() == 0) continue;
    for (int16_t m : r.notchMark) {
      int16_t kind = 0, attrs[store::kAttrCount];
      float extent[4];
      if (m <= 0 || store::ElementGet(1, m, &kind, attrs, extent, sc.rec, sc.aux) != 0 ||
          kind != seams::kSeamMarkKind)
        continue;
      seams::SeamMarkBlock b;
      seams::SeamMarkBlockFromFloats(sc.rec, b);
      if (b.markType == seams::kMarkTypeNotch && b.element == rows[q].element) Redraw(m);
    }
  }
  return 0;
}

int16_t DeleteFollowRun(int32_t count, const ElementRefEntry* rows, store::ValueHandle list) {
  std::array<ElementRefEntry, kReshapeRowsMax> part;
  // Every row is worked on: the list is sorted in slices of the table's
  // size.
  auto each = [&](bool (*match)(int16_t), auto worker) {
    // The table is filled again for every slice, so a worker finishes with its rows before the
    // next slice is sorted. The last slice may be shorter.
    for (int32_t from = 0; from < count; from += kReshapeRowsMax) {
      const int32_t span = count - from < kReshapeRowsMax ? count - from : kReshapeRowsMax;
      const int32_t n = RowsOf(span, rows + from, match, part);
      if (n > 0) worker(part.data(), n);
    }
  };
  // Unlike the replacement run, no kind of row ends this one early. Edges come before seam lines,
  // so an entry losing both has edge 0 by the time DeleteFollowSeamListB redraws it, and Redraw
  // skips that.
  each(IsNotch, [](const ElementRefEntry* r, int32_t n) { DeleteFollowNotch(r, n); });
  each(IsEdge, [](const ElementRefEntry* r, int32_t n) { DeleteFollowSeamListA(r, n); });
  // This worker also needs the full list of deleted elements, since its own rows cannot tell
  // whether a record keeps any seam line.
  each(IsLine, [&](const ElementRefEntry* r, int32_t n) { DeleteFollowSeamListB(r, n, list); });
  each(IsCorner, [](const ElementRefEntry* r, int32_t n) { DeleteFollowSeamListC(r, n); });
  each(IsMarkItem, [](const ElementRefEntry* r, int32_t n) { DeleteFollowMarkItem(r, n); });
  return 0;
}

}  // namespace notches
