// The move along a path; see the header.
#include "editing/move_along.h"

#include <cmath>
#include <vector>

#include "display/value_codes.h"
#include "drafting/design_cut.h"
#include "editing/edit_messages.h"
#include "editing/element_transform.h"
#include "editing/reshape_length.h"
#include "editing/value_points.h"
#include "geometry/chain.h"
#include "geometry/primitives.h"
#include "geometry/value_access.h"
#include "geometry/value_constructors.h"
#include "geometry/value_cut.h"
#include "geometry/value_measure.h"
#include "geometry/value_offsets.h"
#include "geometry/value_queries.h"
#include "messages/message_text.h"
#include "store/element_ops.h"
#include "store/element_records.h"
#include "store/value_lists.h"

namespace editing {

using geometry::PointF;
using store::ValueHandle;

namespace {

// The negligible shift of the cut core: the cuts only split and sort.
constexpr float kNegligible = 0.0001f;

PointF Mid(ValueHandle v) {
  PointF p{};
  PointOf(geometry::ElementMidPoint(v), p);
  return p;
}

// The point `distance` from a along the line from a through b.
PointF Beyond(PointF a, PointF b, float distance) {
  // Coincident points give no direction, so a itself comes back instead of a division by zero.
  // With a (0, 0), b (3, 4) and distance 100, d is 5 and the result is (60, 80), which may lie
  // past b.
  const float d = geometry::PointDistance(a, b);
  if (d <= 0.0f) return a;
  return PointF{a.x + (b.x - a.x) / d * distance, a.y + (b.y - a.y) / d * distance};
}

// A normal of the path: its foot on the path and its unit direction
// towards the side point.
struct Normal {
  PointF at;
  PointF dir;
};

bool NormalAt(ValueHandle path, PointF at, ValueHandle side, Normal& n) {
  // The tip serves only to find the direction: dividing by d gives unit length, so a later shift
  // depends on the amount alone. n is left untouched on failure.
  PointF tip{};
  if (!PointOf(geometry::PointAtAngle(1, 0.0f, path, PointValue(at), 5.0f, side), tip))
    return false;
  const float d = geometry::PointDistance(at, tip);
  if (d <= 0.0f) return false;
  n = Normal{at, PointF{(tip.x - at.x) / d, (tip.y - at.y) / d}};
  return true;
}

// The length along the path from u to the point on it.
float LengthFrom(ValueHandle path, ValueHandle u, PointF p) {
  // Measured along the path, not straight across, so that the middle between two crossings also
  // falls on a bent path.
  const ValueHandle pv = PointValue(p);
  return geometry::ValueLength(geometry::ValuePartBetween(path, u, u, pv, pv));
}

// Gives 0 for a reference that leads to no element or to one of another work file; the delete loop
// in MoveAlongRun passes over such cuts.
int16_t NumberOf(ValueHandle ref) {
  int16_t file = 0, number = 0;
  if (store::ValueElementRef(ref, file, number) != 0 || file != 1) return 0;
  return number;
}

}  // namespace

int16_t MoveAlongRun(const ValueHandle* values) {
  if (values == nullptr || store::ValueCount(values[0]) != 2) return 1;
  const ValueHandle path = store::ValueListItems(values[1], 1, 1);
  const std::vector<ValueHandle> cuts = store::ValueListHandles(values[2]);
  // Without a cross cut there are no slices to move.
  if (cuts.empty()) {
    EditMessageBox(messages::kCategoryViews, "qamov12", 0, 1);
    return 1;
  }
  if (store::ValueIsEmpty(path)) return 1;
  const float first = store::ValueNumberGet(values[3]);
  const float second = store::ValueNumberGet(values[4]);
  if (!Reshape().point) return 1;
  PointF p{};
  if (!PointOf(Reshape().point(messages::MessageTextGet(messages::kCategoryViews, "qamov11")), p))
    return 1;

  // The geometry of the path and the cuts is resolved before the cut elements are deleted, because
  // the slicing below works from k. The checks up to the delete loop return with the cuts still in
  // place.
  const ValueHandle r = geometry::ValueResolve(path);
  std::vector<ValueHandle> k;
  for (const ValueHandle cut : cuts) {
    const ValueHandle copy = geometry::ValueResolve(cut);
    if (store::ValueIsEmpty(copy)) return 1;
    k.push_back(copy);
  }
  if (store::ValueIsEmpty(r)) return 1;
  for (const ValueHandle cut : cuts)
    if (const int16_t number = NumberOf(cut); number > 0) store::ElementDelete(1, number);
  const int n = static_cast<int>(k.size());

  // s lies 100 from p towards the path's middle, so it falls across the path as long as p is
  // nearer than 100 to that middle: p (0, 30) and middle (0, 0) give s (0, -70). The normals point
  // to s, away from the side that was asked for.
  const PointF s = Beyond(p, Mid(r), 100.0f);
  const ValueHandle sv = PointValue(s);
  ValueHandle uv, vv;
  if (geometry::DesignChainEnds(path, geometry::ValuePickPoint(path), uv, vv) != 0) return 1;
  PointF u{}, v{};
  PointOf(uv, u);
  PointOf(vv, v);
  // The order of the cuts decides which end is u. z lies outside the first cut, seen from the
  // second: with cut middles at 20 and 10 along a line, z is at -80, and of path ends 0 and 30 the
  // end 0 becomes u. Point and handle are swapped together, as both are used below. A single cut
  // gives no order, so the ends stay as found.
  if (n > 1) {
    const PointF z = Beyond(Mid(k[1]), Mid(k[0]), 100.0f);
    if (geometry::PointDistance(v, z) < geometry::PointDistance(u, z)) {
      std::swap(u, v);
      std::swap(uv, vv);
    }
  }

  int16_t count = 0;
  ValueHandle piece;
  BoxPickDeleteListed(store::ValueListItems(values[0], 1, 1),
                      store::ValueListItems(values[0], 2, 2), values[2], count, piece);
  if (count < 1) return 1;

  const PointF down{0.0f, -kNegligible}, right{kNegligible, 0.0f};
  ValueHandle staying, moving;
  PointF reference = u;
  // This first cut parts the piece along the path into its two sides; despite their names, both
  // lists are sliced and shifted later.
  if (drafting::DesignCutApply(PointF{}, down, 0.0f, piece, path, s, reference, drafting::kCutBoth,
                               staying, moving) != 0)
    return 1;

  // The normals at u, between the crossings of neighbouring cuts, and at v.
  std::vector<Normal> normals(static_cast<size_t>(n + 1));
  // n cuts give n + 1 slices, and normals[i] belongs to slice i counted from u. The same side
  // point sv is used for every normal, so one sign of the shift serves a whole side.
  if (!NormalAt(r, u, sv, normals[0]) || !NormalAt(r, v, sv, normals[static_cast<size_t>(n)]))
    return 1;
  for (int i = 1; i < n; ++i) {
    PointF c1{}, c2{};
    if (!PointOf(geometry::ElementIntersection(r, k[static_cast<size_t>(i - 1)],
                                               PointValue(Mid(k[static_cast<size_t>(i - 1)]))),
                 c1) ||
        !PointOf(geometry::ElementIntersection(r, k[static_cast<size_t>(i)],
                                               PointValue(Mid(k[static_cast<size_t>(i)]))),
                 c2))
      return 1;
    // An inner slice takes its normal halfway between its two cuts: crossings at lengths 10 and 20
    // from u give the foot at 15. This needs the cuts in order along the path.
    const float middle = (LengthFrom(r, uv, c1) + LengthFrom(r, uv, c2)) / 2.0f;
    PointF at{};
    if (!PointOf(geometry::ElementPointAlong(r, middle, uv), at) ||
        !NormalAt(r, at, sv, normals[static_cast<size_t>(i)]))
      return 1;
  }

  for (int pass = 0; pass < 2; ++pass) {
    const bool pSide = pass == 0;
    // The normals point towards s, so the side of the asked point moves by minus its amount and
    // the other side by plus its amount; positive amounts thus open the two sides away from the
    // path.
    const float d = pSide ? -first : second;
    ValueHandle list = pSide ? staying : moving;
    std::vector<ValueHandle> slices;
    // Each cut takes one slice off the list and the rest goes on to the next cut, so the slices
    // come out in order from u to v.
    for (int c = 0; c < n; ++c) {
      const ValueHandle cut = k[static_cast<size_t>(c)];
      ValueHandle skv, ekv;
      if (geometry::DesignChainEnds(cut, sv, skv, ekv) != 0) return 1;
      PointF sk{};
      PointOf(skv, sk);
      // The side point must lie on the v side of the cut, where the rest of the piece is. The last
      // cut has no follower, so q is found towards the cut before it and mirrored through sk: sk
      // (20, 0) and q (19, 0) give (21, 0).
      PointF sidePoint = v;
      if (n > 1) {
        const PointF towards =
            c + 1 < n ? Mid(k[static_cast<size_t>(c + 1)]) : Mid(k[static_cast<size_t>(c - 1)]);
        PointF q{};
        if (PointOf(geometry::PointAtAngle(1, 0.0f, cut, skv, 1.0f, PointValue(towards)), q))
          sidePoint = c + 1 < n ? q : PointF{2 * sk.x - q.x, 2 * sk.y - q.y};
      }
      const ValueHandle end = pSide ? ekv : skv;
      // Just the half of the cut between its outer end and the path is used, since this pass
      // handles one side of the path.
      const ValueHandle part = geometry::ValuePartBetween(cut, end, end, r, PointValue(Mid(cut)));
      geometry::ValueGeom pg = geometry::ValueGeomGet(part);
      const ValueHandle stored = geometry::ValueGeometryStore(1, store::ValueEmpty(), pg.kind,
                                                              pg.info.data(), pg.coords.data());
      if (store::ValueIsEmpty(stored)) return 1;
      display::ValueHighlight(3, stored, 5);
      list = store::ValueListAppend(list, stored);
      ValueHandle sliceStay, sliceMove;
      PointF chainRef = sk;
      if (drafting::DesignCutApply(PointF{}, right, 0.0f, list, stored, sidePoint, chainRef,
                                   drafting::kCutBoth, sliceStay, sliceMove) != 0)
        return 1;
      slices.push_back(sliceStay);
      list = sliceMove;
    }
    // What is left after the last cut is the slice at v, which brings the slices to n + 1,
    // matching the normals.
    slices.push_back(list);
    for (size_t j = 0; j < slices.size(); ++j) {
      const Normal& nj = normals[j];
      const PointF to{nj.at.x + nj.dir.x * d, nj.at.y + nj.dir.y * d};
      if (store::ValueIsEmpty(slices[j]) || d == 0.0f) continue;
      // The shift is given as two points, from the foot to the foot moved by d: foot (10, 0),
      // direction (0, -1) and d = -5 give the target (10, 5).
      const ValueHandle move[5] = {
          slices[j],
          store::ValueListAppend(store::ValueListCombine(PointValue(nj.at)), PointValue(to)),
          store::ValueEmpty(), store::ValueEmpty(), store::ValueEmpty()};
      ElementsTransformRun(2, 1, move);
    }
  }
  display::ValueHighlight(3, r, 5);
  return 0;
}

}  // namespace editing
