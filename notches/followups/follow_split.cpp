// The follow-up of one element split in two (the element keeps its number and the first part, a new
// element holds the rest).
#include "notches/followups/follow_split.h"

#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_measure.h"
#include "notches/followups/edit_followup.h"
#include "notches/followups/follow_common.h"
#include "notches/notch_mark.h"
#include "notches/notch_record.h"
#include "notches/followups/seam_rebuild.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/records/seam_record.h"
#include "seams/records/seam_refs.h"
#include "seams/generate/seam_update.h"
#include "store/elements/element_ops.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_queries.h"
#include "geometry/values/value_store_modes.h"

namespace notches {

namespace {

using geometry::PointF;
using seams::SeamAllowanceRecord;
using seams::SeamRef;
using seams::SeamWork;

// Falls back to the first snapshot row when the element has no row of its own, and to the origin
// when the snapshot is empty, so callers always get a point but can't tell a missing element from
// a real position.
PointF SnapshotStart(const EditSnapshot& s, int16_t element, bool atEnd) {
  const EditSnapshotRow* row = SnapshotRowOf(s, element);
  if (row == nullptr && s.count > 0) row = &s.rows[0];
  if (row == nullptr) return PointF{};
  return atEnd ? row->end : row->start;
}

// The element of the first item of a value stored as a new element; 0 when
// refused.
int16_t StoreNew(store::ValueHandle v) {
  geometry::ValueGeom g = geometry::ValueGeomGet(v);
  if (g.kind <= 0) return 0;
  return seams::SeamElementOf(geometry::ValueGeometryStore(
      geometry::kStoreAsNew, store::ValueEmpty(), g.kind, g.info.data(), g.coords.data()));
}

// Replaces the geometry under the element's existing number, so whatever names that number stays
// valid. A value without geometry leaves the element as it is.
void Rewrite(int16_t element, store::ValueHandle v) {
  geometry::ValueGeom g = geometry::ValueGeomGet(v);
  if (g.kind <= 0) return;
  geometry::ValueGeometryStore(geometry::kStoreOverReference, SeamRef(element), g.kind,
                               g.info.data(), g.coords.data());
}

}  // namespace

// Takes one row but treats the whole definition: for a chain row, each block is searched for the
// element. It must therefore run once per record, which SplitFollowRun ensures by skipping rows
// whose record came up earlier.
int16_t SplitFollowNotch(const EditSnapshot& snapshot, const ElementRefEntry& row,
                         store::ValueHandle parts) {
  NotchRecord rec;
  if (!NotchRecordRead(row.record, rec)) return 0;
  const int16_t p1 = FollowItem(parts, 1), p2 = FollowItem(parts, 2);
  if (p1 == 0 || p2 == 0) return 0;
  FollowMasterSelf(p1);
  FollowMasterSelf(p2);
  if (row.type == kRefNotchChain) {
    for (int b = 0; b < rec.blockCount; ++b) {
      NotchDefBlock& blk = rec.blocks[b];
      const int count = blk.ChainEntries();
      int k = -1;
      for (int c = 0; c < count && k < 0; ++c)
        if (blk.chain[c] == row.element) k = c;
      // A block that doesn't hold the element stays as it is; where the element occurs twice in
      // one block, just the first place is split.
      if (k < 0) continue;
      if (count >= kNotchChainMax) {
        // No room for the second part in the chain.
        NotchDefinitionGiveUp(row.record, rec);
        return 1;
      }
      // The point where the chain enters the old element: its start when the chain runs along it
      // (direction 1), its end otherwise. The part touching that point has to come first in the
      // chain.
      const PointF a = SnapshotStart(snapshot, row.element, blk.direction[k] != 1);
      const bool oneFirst = FollowTouches(p1, a);
      const int16_t first = oneFirst ? p1 : p2, second = oneFirst ? p2 : p1;
      PointF fs, fe;
      FollowEnds(first, fs, fe);
      // The direction is measured on the first part and given to both, which relies on the two
      // parts being drawn the same way round. If the first part's own start lies at the entry
      // point it is 1, otherwise -1.
      const int16_t dir = FollowDistance(fs, a) < kFollowEndTol ? int16_t{1} : int16_t{-1};
      // Shifts the tail one place up, starting from the end so that no entry is overwritten before
      // it is copied. With count 4 and k 1, entry 3 goes to 4 and 2 to 3; the parts then fill 1
      // and 2, and the count becomes 5.
      for (int c = count; c > k + 1; --c) {
        blk.chain[c] = blk.chain[c - 1];
        blk.direction[c] = blk.direction[c - 1];
      }
      blk.chain[k] = first;
      blk.chain[k + 1] = second;
      blk.direction[k] = blk.direction[k + 1] = dir;
      blk.chainCount = static_cast<int16_t>(count + 1);
    }
    // Stored once after the loop, so the stored definition never holds a mix of split and unsplit
    // blocks from this pass.
    NotchDefStore(0, rec.blockCount, row.record, rec.blocks);
    return 0;
  }
  // The reference element of a one-block definition.
  NotchDefBlock& blk = rec.blocks[0];
  NotchMarkBody mark;
  // The choice below measures from the first mark's seam point, so without a readable mark the
  // definition is left as stored and 1 is returned.
  if (blk.forward[0] == 0 || !NotchMarkRead(blk.forward[0], mark)) return 1;
  if (blk.ReferenceElement() == row.element) {
    const PointF m1 = FollowMid(SeamRef(p1)), m2 = FollowMid(SeamRef(p2));
    // The part whose middle lies nearer to the mark takes over as reference. With distances of 3
    // to the first part and 8 to the second, p1 is chosen; on a tie it is p2.
    blk.forward[1] = FollowDistance(mark.seam, m2) > FollowDistance(mark.seam, m1) ? p1 : p2;
  }
  NotchDefStore(0, rec.blockCount, row.record, rec.blocks);
  return 0;
}

// Splits the seam line belonging to a split edge at the matching place, then puts two entries
// where there was one. The search, the rebuilds and the final store share the working record in
// SeamWork(), so another record must not be loaded in between.
int16_t SplitFollowSeamListA(const EditSnapshot& snapshot, const ElementRefEntry& row,
                             store::ValueHandle parts) {
  if (!seams::SeamRecordLoad(row.record)) return 0;
  SeamAllowanceRecord& r = SeamWork().record;
  int e = -1;
  for (int i = 0; i < r.Entries() && e < 0; ++i)
    if (r.edge[i] == row.element) e = i;
  if (e < 0) return 0;
  const int16_t p1 = FollowItem(parts, 1), p2 = FollowItem(parts, 2);
  if (p1 == 0 || p2 == 0) return 0;
  PointF s1, e1, s2, e2;
  FollowEnds(p1, s1, e1);
  FollowEnds(p2, s2, e2);
  // The joint is p1's end if that meets either end of p2, otherwise p1's start; the parts may thus
  // be drawn in either sense.
  const PointF joint =
      FollowDistance(e1, s2) < kFollowEndTol || FollowDistance(e1, e2) < kFollowEndTol ? e1 : s1;
  const int16_t line = r.seamLine[e];
  int16_t half = 0;
  if (line > 0) {
    // The joint lies on the edge, not on the seam line, so it is projected onto the line first and
    // the line is cut at that foot point.
    const store::ValueHandle foot = geometry::ElementFootPoint(
        SeamRef(line), geometry::PointValueMake(joint.x, joint.y), store::ValueEmpty());
    const store::ValueHandle halves = geometry::ValueSplitAt(
        geometry::ValueResolve(SeamRef(line)), foot, geometry::ElementMidPoint(SeamRef(p1)));
    if (store::ValueCount(halves) >= 2 && halves.kind == store::kValueList) {
      // The line keeps its number with the first half, which is paired with p1 below; the second
      // half becomes a new element paired with p2. If the cut doesn't give a list of at least two
      // items, the line stays whole and half stays 0.
      Rewrite(line, store::ValueListItems(halves, 1, 1));
      half = StoreNew(store::ValueListItems(halves, 2, 2));
      if (half > 0) seams::EntryOwnerWrite(half, -1, -1, 0);
    }
  }
  // The point where the record's outline enters the old edge: its end if the entry runs against
  // the edge (-1), otherwise its start.
  const PointF a = SnapshotStart(snapshot, row.element, r.direction[e] == -1);
  const int16_t record = row.record;
  // If p1 doesn't touch the entry point, p2 comes first along the outline. The order of the two
  // calls and their last argument change together, so neither can be altered alone.
  if (!FollowTouches(p1, a)) {
    SeamRecordRebuild(SeamRef(p2), SeamRef(half), record, 0);
    SeamRecordRebuild(SeamRef(p1), SeamRef(line), record, 0);
  } else {
    SeamRecordRebuild(SeamRef(p1), SeamRef(line), record, 1);
    SeamRecordRebuild(SeamRef(p2), SeamRef(half), record, 1);
  }
  seams::SeamRecordStore(seams::kSeamStoreUpdate, record, seams::SeamWork().record);
  // Only the two parts' entries and their neighbours change.
  store::ValueHandle regen = store::ValueEmpty();
  for (int16_t l : {line, half})
    if (l > 0) regen = store::ValueListAppend(regen, SeamRef(l));
  // An entry without a seam line also has no second half, so the list is empty and there is
  // nothing to regenerate.
  if (!store::ValueIsEmpty(regen)) seams::SeamAllowanceUpdate(seams::kUpdateEntries, regen);
  return 0;
}

// A seam line was split while its edge stayed whole. The entry can hold just one line, so it keeps
// the longer part, and the corner nearest the cut is marked as held.
int16_t SplitFollowSeamListB(const ElementRefEntry& row, store::ValueHandle parts) {
  if (!seams::SeamRecordLoad(row.record)) return 0;
  SeamAllowanceRecord& r = SeamWork().record;
  int e = -1;
  for (int i = 0; i < r.Entries() && e < 0; ++i)
    if (r.seamLine[i] == row.element) e = i;
  if (e < 0) return 0;
  const int16_t p1 = FollowItem(parts, 1), p2 = FollowItem(parts, 2);
  if (p1 == 0 || p2 == 0) return 0;
  PointF s, en;
  FollowEnds(r.edge[e], s, en);
  // Swapped for a reversed entry, so that s and en follow the order of the record rather than that
  // of the element.
  if (r.direction[e] == -1) std::swap(s, en);
  PointF s1, e1, s2, e2;
  FollowEnds(p1, s1, e1);
  FollowEnds(p2, s2, e2);
  const PointF j =
      FollowDistance(e1, s2) < kFollowEndTol || FollowDistance(e1, e2) < kFollowEndTol ? e1 : e2;
  const int n = r.Entries();
  // A cut nearer the edge's end concerns the next entry's corner, one nearer the start this
  // entry's own. The remainder closes the ring: with 4 entries and e = 3, a cut near the end marks
  // entry 0.
  SeamEntryHoldMark(FollowDistance(j, en) <= FollowDistance(j, s) ? (e + 1) % n : e, 1);
  // Parts of equal length keep p1.
  const bool oneLonger = geometry::ValueLength(SeamRef(p1)) >= geometry::ValueLength(SeamRef(p2));
  const int16_t longer = oneLonger ? p1 : p2, shorter = oneLonger ? p2 : p1;
  SeamRecordRebuild(SeamRef(r.edge[e]), SeamRef(longer), row.record, 1);
  seams::SeamRecordStore(seams::kSeamStoreUpdate, row.record, seams::SeamWork().record);
  // The shorter part is a plain element from now on.
  display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  int16_t number = shorter;
  store::ElementUpdate(store::kUpdateColour, 1, 0, &number, attrs.colour, nullptr, nullptr);
  seams::EntryOwnerWrite(shorter, 0, 0, -1);
  const int16_t colour = attrs.colour;
  // attrs refers to the current drawing attributes, so the colour is changed just for this one
  // drawing and put back afterwards; otherwise later drawing would take it over.
  attrs.colour = 2;
  display::ViewDrawElements(display::kDrawElement, 0, shorter, 2);
  attrs.colour = colour;
  return 0;
}

// Puts both parts in each entry that names the split corner line. The part touching the old
// element's start counts as the first one.
int16_t SplitFollowSeamListC(const EditSnapshot& snapshot, const ElementRefEntry& row,
                             store::ValueHandle parts) {
  if (!seams::SeamRecordLoad(row.record)) return 0;
  SeamAllowanceRecord& r = SeamWork().record;
  const int16_t p1 = FollowItem(parts, 1), p2 = FollowItem(parts, 2);
  if (p1 == 0 || p2 == 0) return 0;
  const PointF a = SnapshotStart(snapshot, row.element, false);
  const bool oneFirst = FollowTouches(p1, a);
  const int16_t first = oneFirst ? p1 : p2, second = oneFirst ? p2 : p1;
  bool changed = false;
  for (int e = 0; e < r.Entries(); ++e) {
    // Pointers into the working record, so an assignment through them changes the record that is
    // stored at the end.
    int16_t* cols[3] = {&r.cornerLine[e], &r.cornerLine2[e], &r.cornerLine3[e]};
    int held = -1;
    for (int c = 0; c < 3 && held < 0; ++c)
      if (*cols[c] == row.element) held = c;
    if (held < 0) continue;
    FollowMasterSelf(first);
    FollowMasterSelf(second);
    *cols[held] = first;
    // For each held column, the other two in rising order. If column 1 holds the line, columns 0
    // and 2 are tried and the second part takes the first that is 0; if both are taken, it gets no
    // column in this entry.
    static constexpr int kOrder[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    for (int o : kOrder[held]) {
      if (*cols[o] != 0) continue;
      *cols[o] = second;
      break;
    }
    SeamEntryHoldMark(e, 1);
    changed = true;
  }
  if (changed)
    seams::SeamRecordStore(seams::kSeamStoreUpdate, row.record, seams::SeamWork().record);
  return 0;
}

// Repoints the notch marks drawn on the split element. The last item of the list serves as the
// second part, and each mark goes to the part whose middle is nearer.
int16_t SplitFollowMarkItem(const ElementRefEntry& row, store::ValueHandle parts) {
  if (!seams::SeamRecordLoad(row.record)) return 0;
  const int16_t e1 = FollowItem(parts, 1), e2 = FollowItem(parts, store::ValueCount(parts));
  if (e1 == 0 || e2 == 0) return 0;
  FollowMasterSelf(e1);
  FollowMasterSelf(e2);
  const PointF m1 = FollowMid(SeamRef(e1)), m2 = FollowMid(SeamRef(e2));
  const SeamAllowanceRecord& r = SeamWork().record;
  std::vector<float> rec(store::kElementRecFloats);
  std::vector<int16_t> aux(store::kElementAuxShorts);
  for (int16_t m : r.notchMark) {
    int16_t kind = 0, attrs[store::kAttrCount];
    float extent[4];
    // The record's mark list may hold empty places and other kinds of element, so each number is
    // read and checked before its floats are decoded as a seam mark.
    if (m <= 0 || store::ElementGet(1, m, &kind, attrs, extent, rec.data(), aux.data()) != 0 ||
        kind != seams::kSeamMarkKind)
      continue;
    seams::SeamMarkBlock b;
    seams::SeamMarkBlockFromFloats(rec.data(), b);
    if (b.markType != seams::kMarkTypeNotch || b.element != row.element) continue;
    const PointF mid{(b.stroke1[0].x + b.stroke1[1].x) / 2, (b.stroke1[0].y + b.stroke1[1].y) / 2};
    // The middle of the mark's first stroke decides; on equal distances the second part gets the
    // mark.
    b.element = FollowDistance(mid, m1) < FollowDistance(mid, m2) ? e1 : e2;
    seams::SeamMarkBlockToFloats(b, rec.data());
    int16_t number = m;
    store::ElementUpdate(store::kUpdateGeometry, 1, 0, &number, 0, rec.data(), aux.data());
  }
  seams::SeamRecordStore(seams::kSeamStoreUpdate, row.record, seams::SeamWork().record);
  return 0;
}

int16_t SplitFollowRun(const EditSnapshot& snapshot, int32_t count, const ElementRefEntry* rows,
                       store::ValueHandle parts) {
  // A definition is worked on once, all its blocks at a time: it has a row
  // per block that holds the element.
  for (int32_t i = 0; i < count; ++i) {
    const int16_t t = rows[i].type;
    if (t != kRefNotchChain && t != kRefNotchCrossing && t != kRefNotchCorner) continue;
    bool seen = false;
    for (int32_t j = 0; j < i && !seen; ++j) seen = rows[j].record == rows[i].record;
    if (!seen) SplitFollowNotch(snapshot, rows[i], parts);
  }
  // Each row is worked on here without the check for repeated records, because these workers
  // handle the one entry that matches the row.
  for (int32_t i = 0; i < count; ++i)
    if (rows[i].type == kRefSeamEdge) SplitFollowSeamListA(snapshot, rows[i], parts);
  for (int32_t i = 0; i < count; ++i)
    if (rows[i].type == kRefSeamLine) SplitFollowSeamListB(rows[i], parts);
  for (int32_t i = 0; i < count; ++i)
    if (rows[i].type == kRefSeamCornerLine) SplitFollowSeamListC(snapshot, rows[i], parts);
  for (int32_t i = 0; i < count; ++i) {
    if (rows[i].type != kRefSeamNotchElement) continue;
    SplitFollowMarkItem(rows[i], parts);
    // One row is enough for a record, since the worker goes through all the marks of that record
    // itself.
    break;
  }
  return 0;
}

}  // namespace notches
