// Picking an edge and seam-line pair with its neighbour.
#include "seams/seam_pair_pick.h"

#include "display/draw/element_draw.h"
#include "display/input/pick.h"
#include "display/views/view.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/records/seam_refs.h"
#include "store/screen_services.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"
#include "display/views/world_screen_modes.h"

namespace seams {

namespace {

// In pattern units, while the box below is in pixels: the box gathers candidates at the current
// zoom, and this distance decides.
constexpr float kEndTolerance = 0.1f;
constexpr int16_t kPickBoxPixels = 3;

store::ValueHandle Value(int16_t element, int16_t view) {
  return geometry::ElementRefValueMake(1, view, element, 0.0f, 0.0f);
}

// The end of `element` nearer `point`.
bool NearEnd(store::ValueHandle element, store::ValueHandle point, geometry::PointF& out) {
  return geometry::ValuePointGet(geometry::ElementPointAlong(element, 0.0f, point), out);
}

// Tests one direction of a link, so a pair needs two calls with the elements exchanged.
bool Links(int16_t element, int16_t code, int16_t partner) {
  EntryKeys k;
  return EntryKeysRead(element, k) && k.Live() && k.ownerCode == code && k.owner == partner;
}

int16_t Fail() {
  store::Beep(1);
  return 1;
}

}  // namespace

// Picks what touches a small screen box round the point, then keeps the first hit of file 1 that
// has the owner code and really ends at the point.
int16_t OwnedElementAtPoint(int16_t ownerCode, store::ValueHandle point, int16_t skip, int16_t view,
                            int16_t& out) {
  out = 0;
  geometry::PointF p;
  if (!geometry::ValuePointGet(point, p)) return 1;
  int16_t screen[2] = {0, 0};
  display::ViewWorldToScreen(display::kWorldToPixels, &p, screen);
  // A point at pixel (100, 50) gives the box 97, 47, 103, 53.
  const int16_t box[4] = {static_cast<int16_t>(screen[0] - kPickBoxPixels),
                          static_cast<int16_t>(screen[1] - kPickBoxPixels),
                          static_cast<int16_t>(screen[0] + kPickBoxPixels),
                          static_cast<int16_t>(screen[1] + kPickBoxPixels)};
  store::ValueHandle hits;
  int16_t count = 0;
  display::ElementPick(display::kPickTouching, view, box, &hits, &count);
  // The element in skip normally lies here as well, so a single hit leaves no other to find.
  if (count < 2) return 1;
  for (int16_t i = 1; i <= count; ++i) {
    int16_t file = 0, element = 0;
    if (store::ValueElementRef(store::ValueListItems(hits, i, i), file, element) != 0) continue;
    if (file != 1 || element == skip) continue;
    EntryKeys k;
    if (!EntryKeysRead(element, k) || k.ownerCode != ownerCode) continue;
    geometry::PointF end;
    // An element that only passes through the box fails here, as its nearer end lies further off.
    if (!NearEnd(Value(element, view), point, end) ||
        geometry::PointDistance(end, p) > kEndTolerance)
      continue;
    out = element;
    display::ViewDrawElements(display::kDrawElement, view, element, 6);
    return 0;
  }
  // Also 0 when no hit qualified, so callers must test out and not the result alone.
  return 0;
}

// Works outward from the picked element: its owner gives the pair, the edge's end near the pick
// gives the neighbour pair, and the seam lines' ends give the joining element. On failure out may
// be partly filled.
int16_t SeamPairPick(store::ValueHandle picked, store::ValueHandle point, SeamPair& out) {
  out = SeamPair{};
  if (store::ValueCount(picked) < 1) return Fail();
  int16_t view = 1, position[2] = {0, 0};
  display::ValuePositionGet(picked, view, position);
  if (view < 1) view = 1;
  display::ViewSelect(view);
  const int16_t first = SeamElementOf(store::ValueListItems(picked, 1, 1));
  EntryKeys k;
  if (first <= 0 || !EntryKeysRead(first, k) || k.owner == 0) return Fail();
  if (k.ownerCode == kOwnerCodePairEdge) {
    out.edge = first;
    out.seamLine = k.owner;
  } else if (k.ownerCode == kOwnerCodePairSeam) {
    out.seamLine = first;
    out.edge = k.owner;
  } else {
    return Fail();
  }
  out.edgeValue = Value(out.edge, view);
  out.seamLineValue = Value(out.seamLine, view);

  // The neighbour edge ends where the picked pair's edge ends, nearer the pick.
  geometry::PointF at;
  if (!NearEnd(out.edgeValue, point, at)) return Fail();
  const store::ValueHandle atValue = geometry::PointValueMake(at.x, at.y);
  // The result can be ignored because out.nextEdge is set to 0 first and stays 0 on failure.
  OwnedElementAtPoint(kOwnerCodePairEdge, atValue, out.edge, view, out.nextEdge);
  EntryKeys n;
  if (out.nextEdge == 0 || !EntryKeysRead(out.nextEdge, n) || n.owner == 0) return Fail();
  out.nextSeamLine = n.owner;
  out.nextEdgeValue = Value(out.nextEdge, view);
  out.nextSeamLineValue = Value(out.nextSeamLine, view);

  // The element that joins the two seam lines starts where the neighbour's
  // seam line ends, on the side of the picked one.
  geometry::PointF seamEnd, nextEnd;
  if (NearEnd(out.seamLineValue, point, seamEnd) &&
      NearEnd(out.nextSeamLineValue, geometry::PointValueMake(seamEnd.x, seamEnd.y), nextEnd)) {
    int16_t joining = 0;
    OwnedElementAtPoint(kOwnerCodePairSeam, geometry::PointValueMake(nextEnd.x, nextEnd.y),
                        out.nextSeamLine, view, joining);
    EntryKeys j;
    // A joining element has the seam line's owner code but owner 0, which tells it from a paired
    // seam line.
    if (joining != 0 && joining != out.seamLine && EntryKeysRead(joining, j) && j.owner == 0)
      out.joining = Value(joining, view);
  }
  // The owners were read one way and without a liveness test; here edge 10 with owner 20 passes
  // only if 20 is live and names 10 back.
  if (!Links(out.edge, kOwnerCodePairEdge, out.seamLine) ||
      !Links(out.seamLine, kOwnerCodePairSeam, out.edge) ||
      !Links(out.nextEdge, kOwnerCodePairEdge, out.nextSeamLine) ||
      !Links(out.nextSeamLine, kOwnerCodePairSeam, out.nextEdge))
    return Fail();
  return 0;
}

}  // namespace seams
