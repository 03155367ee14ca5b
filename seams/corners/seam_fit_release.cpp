// The release of a fitted corner.
#include "seams/corners/seam_fit_release.h"

#include "display/draw/element_draw.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_queries.h"
#include "seams/corners/seam_corner.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/seam_input.h"
#include "seams/records/seam_lookups.h"
#include "seams/records/seam_record.h"
#include "seams/records/seam_refs.h"
#include "seams/generate/seam_update.h"
#include "store/environment/drawing_attributes.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"

namespace seams {

namespace {

using geometry::PointF;
using store::ValueHandle;

// The "not a seam line" box without a beep (the shell's OK box).
void NotSeamLineTell() { SeamOkBox("nuerr1"); }

// The same box after one beep.
void NotSeamLineBeep() { SeamMessageShow("nuerr1"); }

struct AttrsKept {
  store::DrawAttrs kept = store::DrawAttrsCurrent();
  ~AttrsKept() {
    store::DrawAttrs& now = store::DrawAttrsCurrent();
    now.colour = kept.colour;
    now.size = kept.size;
    now.penKind = kept.penKind;
  }
};

// The corner point of corner `c` of `r`: the start of its entry's pattern
// edge, its end when the edge runs against the chain.
bool CornerPoint(const SeamAllowanceRecord& r, int c, PointF& out) {
  if (r.edge[c] == 0) return false;
  ValueHandle a, b;
  PointF start, end;
  geometry::ValueEndPoints(SeamRef(r.edge[c]), a, b, start, end);
  if (store::ValueIsEmpty(a) || store::ValueIsEmpty(b)) return false;
  out = r.direction[c] == 1 ? start : end;
  return true;
}

// Regenerates the seam allowance of the seam line of entry `entry` of `r`.
void EntryRegenerate(const SeamAllowanceRecord& r, int entry) {
  if (entry >= 0 && entry < r.Entries() && r.seamLine[entry] != 0)
    SeamAllowanceUpdate(kUpdatePicked, SeamRef(r.seamLine[entry]));
}

// Rewrites the save copy, as stored record `record`, through the work
// record, and regenerates the seam line of entry `entry`.
void SaveCopyStore(int16_t record, int entry) {
  SeamWorkRecord& w = SeamWork();
  w.record = w.saveCopy;
  SeamRecordStore(kSeamStoreUpdate, record, SeamWork().record);
  EntryRegenerate(w.saveCopy, entry);
}

// Reads stored record `record` into the save copy: false when it is no
// seam-allowance record.
bool SaveCopyLoad(int16_t record) {
  EntryKeys k;
  if (!EntryKeysRead(record, k) || k.kind != kSeamRecordKind) return false;
  return SeamRecordRead(record, SeamWork().saveCopy);
}

}  // namespace

int16_t SeamCornerFitRelease(int16_t mode, ValueHandle picked) {
  SeamWorkRecord& w = SeamWork();
  w.record.Clear();
  w.saveCopy.Clear();
  const AttrsKept attrs;
  if (mode != 0) return 1;
  ValueHandle item = store::ValueListItems(picked, 1, 1);
  if (store::ValueCount(item) == 0) return 1;
  int16_t e = SeamElementOf(item);
  EntryKeys k;
  if (e == 0 || !EntryKeysRead(e, k) || !k.Live()) return 1;
  if (k.ownerCode != kOwnerCodeSeam) {
    ValueHandle line;
    if (SeamLineOfEdge(item, geometry::ValuePickPoint(item), line) != 0) {
      NotSeamLineTell();
      return 1;
    }
    // The lookup reads records into the work record.
    w.record.Clear();
    item = store::ValueListItems(line, 1, 1);
    e = SeamElementOf(item);
    if (e == 0 || !EntryKeysRead(e, k)) {
      NotSeamLineTell();
      return 1;
    }
  }
  // The end of the element nearer the pick point; a tie counts as the start.
  bool atEnd = false;
  {
    const ValueHandle at = geometry::ValuePickPoint(item);
    const ValueHandle ref = SeamRef(e);
    ValueHandle a, b;
    PointF start, end, near;
    geometry::ValueEndPoints(ref, a, b, start, end);
    if (geometry::ValuePointGet(geometry::ElementPointAlong(ref, 0.0f, at), near) ||
        geometry::ValuePointGet(at, near))
      atEnd = geometry::PointDistance(near, end) < geometry::PointDistance(near, start);
  }
  if (k.ownerCode != kOwnerCodeSeam) {
    NotSeamLineBeep();
    return 1;
  }
  int16_t base = e;
  int16_t record = k.owner;
  if (record == 0 && k.master != 0 && k.master != e) {
    EntryKeys mk;
    if (EntryKeysRead(k.master, mk)) {
      base = k.master;
      record = mk.owner;
    }
  }
  if (record == 0) {
    NotSeamLineBeep();
    return 1;
  }
  EntryKeys rk;
  if (!EntryKeysRead(record, rk) || rk.kind != kSeamRecordKind || !SeamRecordLoad(record)) return 1;
  SeamAllowanceRecord& r = w.record;
  int corner = -1, lineEntry = -1;
  for (int i = 0; i < r.Entries() && corner < 0; ++i) {
    if (r.seamLine[i] == base) {
      corner = atEnd ? (i + 1 < r.Entries() ? i + 1 : 0) : i;
      lineEntry = i;
    } else if (r.cornerLine[i] == base || r.cornerMark[i] == base) {
      corner = i;
    }
  }
  if (corner < 0) return 1;
  SeamCornerItem& it = r.corner[corner];
  if (it.shapeFlag != kShapeJoined) return 1;
  PointF point{};
  const bool drawn = CornerPoint(r, corner, point);
  it.shapeFlag = kShapeReleased;
  const SeamCornerItem released = it;
  SeamRecordStore(kSeamStoreUpdate, record, SeamWork().record);
  if (drawn) {
    store::DrawAttrsCurrent().colour = 2;
    store::DrawAttrsCurrent().penKind = 2;
    display::PointMarkDraw(point);
  }
  // A picked seam line is regenerated as picked; a corner line or mark
  // through its entry's seam line (the update takes seam lines only).
  if (lineEntry >= 0)
    SeamAllowanceUpdate(kUpdatePicked, item);
  else
    EntryRegenerate(r, corner);

  SeamCornerPartner partners[kSeamPartnersMax];
  if (released.linkRole == 0) {
    const int16_t n =
        SeamCornerPartnersFind(static_cast<int16_t>(corner), record, partners, kSeamPartnersMax);
    for (int16_t p = 0; p < n; ++p) {
      const SeamCornerPartner& f = partners[p];
      if (!SaveCopyLoad(f.record)) continue;
      const int c = w.saveCopy.EntryOf(f.entry);
      if (c < 0 || w.saveCopy.corner[c].shapeFlag != kShapeJoined) continue;
      w.saveCopy.corner[c].shapeFlag = kShapeReleased;
      SaveCopyStore(f.record, c);
    }
  } else {
    const int16_t leader = released.partnerRecord;
    const int16_t leadCorner = released.partnerEntry;
    if (SeamCornerPartnersFind(leadCorner, leader, partners, kSeamPartnersMax) == 0 &&
        SaveCopyLoad(leader)) {
      const int c = w.saveCopy.EntryOf(leadCorner);
      if (c >= 0) {
        w.saveCopy.corner[c].shapeFlag = 0;
        SaveCopyStore(leader, c);
      }
    }
  }
  return 0;
}

}  // namespace seams
