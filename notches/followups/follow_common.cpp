// Small helpers the follow-up workers share.
#include "notches/followups/follow_common.h"

#include <cmath>
#include <vector>

#include "geometry/outlines/chain_points.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_ends.h"
#include "notches/notch_command.h"
#include "grading/checks/polyline_point_on.h"
#include "notches/notch_mark.h"
#include "notch_records/ref_index.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/records/seam_refs.h"
#include "store/elements/element_ops.h"
#include "geometry/values/value_queries.h"

namespace notches {

using geometry::PointF;

float FollowDistance(PointF a, PointF b) { return geometry::PointDistanceF(a, b); }

// Both points are zeroed first, so they hold the origin if the call writes nothing to them.
void FollowEnds(int16_t element, PointF& a, PointF& b) {
  a = b = PointF{};
  store::ValueHandle va, vb;
  geometry::ValueEndPoints(seams::SeamRef(element), va, vb, a, b);
}

// Either end will do, and the limit is strict: a distance of exactly tol does not touch.
bool FollowTouches(int16_t element, PointF p, float tol) {
  PointF a, b;
  FollowEnds(element, a, b);
  return FollowDistance(a, p) < tol || FollowDistance(b, p) < tol;
}

// Gives the origin when no point can be read from the middle value.
PointF FollowMid(store::ValueHandle v) {
  PointF m{};
  geometry::ValuePointGet(geometry::ElementMidPoint(v), m);
  return m;
}

// Counts from 1, like the value lists.
int16_t FollowItem(store::ValueHandle list, int i) {
  return seams::SeamElementOf(store::ValueListItems(list, i, i));
}

void FollowMasterSelf(int16_t element) {
  if (element > 0) seams::EntryOwnerWrite(element, -1, -1, element);
}

// Gives 0 for a number of 0 or less, unreadable keys or an entry that is not live, so callers can
// compare the kind without checking first.
int16_t FollowKind(int16_t element) {
  seams::EntryKeys k;
  if (element <= 0 || !seams::EntryKeysRead(element, k) || !k.Live()) return 0;
  return k.kind;
}

// Reduces the element to a polyline and tests the point against that; the test answers 0 for a
// point on it. A value without geometry holds no point.
bool FollowPointOn(store::ValueHandle v, PointF p, float tol) {
  const geometry::ValueGeom g = geometry::ValueGeomGet(v);
  if (g.kind <= 0) return false;
  // A line decodes as origin, direction and length, not as its two ends.
  if (g.kind == store::kValueLine) {
    const geometry::LineRec l = g.line();
    const PointF s{l.x, l.y};
    const PointF ends[2] = {s, geometry::LineRecPointAt(l, s, l.length)};
    return grading::PolylinePointOnTest(ends, 2, p, tol) == 0;
  }
  // Allocated once and overwritten by each call, so its points must not be kept. Its size goes
  // along as the limit, and a failure to make the points counts as not on the element.
  static std::vector<PointF> pts(8192);
  PointF reference{geometry::kNoOrientX, 0.0f};
  int n = 0;
  if (geometry::ElementPointsMake(g.kind, g.points(), g.count(), reference, pts.data(),
                                  static_cast<int>(pts.size()), n) != 0)
    return false;
  return grading::PolylinePointOnTest(pts.data(), n, p, tol) == 0;
}

// The marks stay in the piece and only their ownership is rewritten. After that the index rows go,
// then the record itself, and last the user is told.
void NotchDefinitionGiveUp(int16_t record, const NotchRecord& rec) {
  for (int b = 0; b < rec.blockCount && b < kNotchBlocksMax; ++b) {
    const NotchDefBlock& blk = rec.blocks[b];
    // Only notch marks: the forward slots of subtypes 4 and 5 also hold the
    // reference element and side flags.
    for (int16_t m : blk.forward)
      if (FollowKind(m) == kNotchMarkKind) seams::EntryOwnerWrite(m, -1, 0, -1);
    // The kind test also passes over empty slots, so the whole array can be walked without the
    // block's counts.
    for (int16_t m : blk.backward)
      if (FollowKind(m) == kNotchMarkKind) seams::EntryOwnerWrite(m, -1, 0, -1);
  }
  // Taken out of the index before the record is deleted, so that no lookup by element leads to a
  // record that is gone.
  RefIndexRemove(kRefByNumber, record, store::ValueEmpty());
  store::ElementDelete(1, record);
  NotchWarningShow("aijchk15");
}

}  // namespace notches
