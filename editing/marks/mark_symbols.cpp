/*
 * Builds pattern marks out of picked elements and points and stores them as ordinary elements
 * carrying an owner code and record. MarkSymbolMake picks a builder by type; the builder works out
 * its geometry as values and passes them to StoreOwned, which stores them and tags what came back.
 * The builders settle their refusals before anything is stored, so an answer of 1 leaves no
 * half-made symbol behind. The hole and arrow builders also append their stored references to a
 * list that goes back to the caller.
 */
#include "editing/marks/mark_symbols.h"

#include <algorithm>
#include <cmath>

#include "editing/marks/grain_lines.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_offsets.h"
#include "geometry/values/value_queries.h"
#include "store/elements/result_stage.h"
#include "store/values/value_lists.h"
#include "geometry/point_angle_types.h"

namespace editing {

using geometry::PointF;
using store::ValueHandle;

namespace {

// Arrow arms turn this far from their shaft.
constexpr float kArmAngle = 15.0f;
// Heads are a fifth of the arrow (a tenth of an arrow curve), at most this.
constexpr float kHeadMax = 3.0f;
// Tested against half the shorter box side for the diagonal types and against the shaft length for
// every arrow type.
constexpr float kArrowMin = 0.1f;
constexpr float kHoleMin = 0.1f;
// At or below this height the line from foot to peak has no usable direction, so the bulge is
// refused.
constexpr float kPeakMin = 0.001f;
constexpr float kBandMin = 0.001f;

ValueHandle First(ValueHandle v) { return store::ValueListItems(v, 1, 1); }
// Covers both the empty value and a list without items, so callers need one test for either.
bool Empty(ValueHandle v) { return store::ValueIsEmpty(v) || store::ValueCount(v) == 0; }
ValueHandle Point(PointF p) { return geometry::PointValueMake(p.x, p.y); }
ValueHandle Segment(PointF a, PointF b) {
  return geometry::LineValueFromCoords(a.x, a.y, b.x, b.y);
}
ValueHandle Circle(PointF c, float r) {
  const geometry::ArcRec arc{c.x, c.y, r, 0.0f, 0.0f};
  return geometry::ValueFromGeometry(store::kValueArc, &arc.cx);
}

// Stores the value (or list) with the current drawing attributes and gives
// the stored elements their owner; the references.
ValueHandle StoreOwned(ValueHandle value, int16_t owner, int16_t record) {
  // Set before each store, so that the result does not depend on the mode an earlier step left
  // behind.
  store::HighlightModeSet(store::kHighlightStore);
  const ValueHandle stored = store::ResultStageRun(value);
  // When nothing was stored there is nothing to tag, and the empty result goes back to the caller.
  if (!Empty(stored)) geometry::ElementListAttributeSet(owner, record, stored);
  return stored;
}

// Scales the vector between the points: from (0, 0) to (10, 0) with distance 3 gives (3, 0).
// Coinciding points give `from` back, which avoids a division by zero. The distance is not
// limited, so one beyond the gap lands past `to`.
PointF Towards(PointF from, PointF to, float distance) {
  const float len = geometry::PointDistance(from, to);
  if (len <= 0.0f) return from;
  return {from.x + (to.x - from.x) * distance / len, from.y + (to.y - from.y) * distance / len};
}

// The bulge: a curve from near one crossing of the element through the
// peak to near the other, with an outer cut curve along it.
int16_t Bulge(ValueHandle element, ValueHandle peak) {
  PointF p{}, f{};
  if (Empty(element) || !geometry::ValuePointGet(peak, p)) return 1;
  // The foot of the peak on the element gives the bulge its height d and its axis.
  const ValueHandle foot = geometry::ElementFootPoint(element, peak, peak);
  if (!geometry::ValuePointGet(foot, f)) return 1;
  const float d = geometry::PointDistance(p, f);
  if (d <= kPeakMin) return 1;
  const ValueHandle axis = Segment(f, p);
  // The parallels lie 2d to either side of the axis, so the base is about four times the height:
  // on a straight element a peak 5 high gives crossings 10 to the left and right of the foot.
  const float wide = 2.0f * d;
  PointF ends[2]{};
  for (int side = 0; side < 2; ++side) {
    const ValueHandle parallel =
        geometry::ValueOffset(static_cast<int16_t>(side + 1), axis, &wide, store::ValueEmpty());
    PointF crossing{};
    // An element that does not reach both parallels gives no bulge.
    if (Empty(parallel) ||
        !geometry::ValuePointGet(geometry::ElementIntersection(parallel, element, foot), crossing))
      return 1;
    // Each end is lifted off the element by a tenth of the height towards the peak, 0.5 for a
    // height of 5.
    ends[side] = {crossing.x + (p.x - f.x) * 0.1f, crossing.y + (p.y - f.y) * 0.1f};
  }
  const ValueHandle a = Point(ends[0]), b = Point(ends[1]);
  const ValueHandle curve = geometry::CurveValueMake(store::ValueListCombine(a, Point(p), b));
  // For a height of 5 the curve is offset by -1 and the element by 0.5. The second amount equals
  // the lift of the end points, so the two fractions of a tenth must change together.
  const float out = -d / 5.0f, in = d / 10.0f;
  const ValueHandle outer = geometry::ValueOffset(0, curve, &out, foot);
  const ValueHandle inner = geometry::ValueOffset(0, element, &in, peak);
  if (Empty(curve) || Empty(outer) || Empty(inner)) return 1;
  // Keeps the piece of the outer curve between its two meetings with the inner one; a and b tell
  // which meeting is meant at each end.
  const ValueHandle cut = geometry::ValuePartBetween(outer, inner, a, inner, b);
  // Offsets that do not meet leave no outer curve to store.
  if (Empty(cut)) return 1;
  // Both curves exist by now, so no refusal can follow the first store.
  StoreOwned(curve, kOwnerBulge, kMarkPartMain);
  StoreOwned(cut, kOwnerBulge, kMarkPartOther);
  return 0;
}

// Type 2: heads at both ends pointing out; type 3: heads a size inside the
// ends pointing in.
int16_t ArrowCurve(int16_t type, ValueHandle points) {
  // Exactly three, because the loop below takes items 1 and 3 as the ends of the curve.
  if (store::ValueCount(points) != 3) return 1;
  const ValueHandle curve = geometry::CurveValueMake(points);
  if (Empty(curve)) return 1;
  // A curve 20 long gets heads of 2; one 50 long would get 5 and is held at 3.
  const float size = std::min(geometry::ValueLength(curve) / 10.0f, kHeadMax);
  const int16_t owner = type == 2 ? kOwnerArrowCurveOut : kOwnerArrowCurveIn;
  StoreOwned(curve, owner, kMarkPartMain);
  for (const int end : {1, 3}) {
    const ValueHandle e = store::ValueListItems(points, end, end);
    // The tip sits on the end itself for type 2 and one head size inside it for type 3.
    const ValueHandle tip = type == 2 ? geometry::ElementPointAlong(curve, 0.0f, e)
                                      : geometry::ElementPointAlong(curve, size, e);
    // This point decides to which side of the tip the arms run. The middle of the curve makes them
    // trail inwards, so the head points out; a point beyond the end, reached by the negative
    // distance, makes them trail outwards, so the head points in.
    const ValueHandle towards =
        type == 2 ? geometry::ElementMidPoint(curve) : geometry::ElementPointAlong(curve, -size, e);
    PointF h{};
    // An end without a tip goes without its head; the curve is already stored and the symbol still
    // counts as made.
    if (!geometry::ValuePointGet(tip, h)) continue;
    for (const float turn : {kArmAngle, -kArmAngle}) {
      PointF arm{};
      if (geometry::ValuePointGet(
              geometry::PointAtAngle(geometry::kAngleGiven, turn, curve, tip, size, towards), arm))
        StoreOwned(Segment(h, arm), owner, kMarkPartOther);
    }
  }
  return 0;
}

// Joins the two pick points by a centre line, adds a parallel on each side, and fits all three
// between the elements before storing any of them.
int16_t Band(ValueHandle first, ValueHandle second, ValueHandle width) {
  if (Empty(first) || Empty(second)) return 1;
  const float w = store::ValueNumberGet(First(width));
  // Written as a negated comparison so that a value that is not a number is refused as well.
  if (!(w >= kBandMin)) return 1;
  const ValueHandle p1 = geometry::ValuePickPoint(First(first));
  const ValueHandle p2 = geometry::ValuePickPoint(First(second));
  const ValueHandle centre = geometry::LineValueFromPoints(p1, p2);
  if (Empty(centre)) return 1;
  ValueHandle lines[3] = {centre, geometry::ValueOffset(1, centre, &w, store::ValueEmpty()),
                          geometry::ValueOffset(2, centre, &w, store::ValueEmpty())};
  for (ValueHandle& line : lines) {
    // Each line is cut at both elements, with the pick points choosing the crossing where an
    // element is met more than once.
    line = geometry::ValuePartBetween(line, First(first), p1, First(second), p2);
    // A line that misses either element gives no band at all.
    if (Empty(line)) return 1;
  }
  const ValueHandle stored =
      StoreOwned(store::ValueListCombine(lines[0], lines[1], lines[2]), kOwnerBand, kMarkPartOther);
  // All three lines were tagged as other parts; the first reference is then retagged as the main
  // one. This relies on the centre line standing first in the combined list.
  if (!Empty(stored)) geometry::ElementListAttributeSet(kOwnerBand, kMarkPartMain, First(stored));
  return 0;
}

// The reference of the main circle is appended first, then those of the cross and outer ring.
int16_t Hole(ValueHandle diameter, ValueHandle centre, ValueHandle& collected) {
  const float d = store::ValueNumberGet(First(diameter));
  PointF c{};
  if (!(d >= kHoleMin) || !geometry::ValuePointGet(First(centre), c)) return 1;
  const float r = d / 2.0f;
  collected =
      store::ValueListAppend(collected, StoreOwned(Circle(c, r), kOwnerHole, kMarkPartMain));
  // For a diameter of 4 the radius is 2: the cross reaches 6 from the centre each way and the ring
  // has radius 2.4.
  const ValueHandle parts =
      store::ValueListCombine(Segment({c.x - 3 * r, c.y}, {c.x + 3 * r, c.y}),
                              Segment({c.x, c.y - 3 * r}, {c.x, c.y + 3 * r}), Circle(c, 1.2f * r));
  collected = store::ValueListAppend(collected, StoreOwned(parts, kOwnerHole, kMarkPartOther));
  return 0;
}

int16_t Arrow(int16_t type, ValueHandle corners, ValueHandle& collected) {
  if (store::ValueCount(corners) != 2) return 1;
  PointF p1{}, p2{};
  if (!geometry::ValuePointGet(store::ValueListItems(corners, 1, 1), p1) ||
      !geometry::ValuePointGet(store::ValueListItems(corners, 2, 2), p2))
    return 1;
  // Type 6 uses only the height of the second point: (2, 1) and (9, 11) give a shaft from (2, 1)
  // to (2, 11).
  PointF s = p1, t{p1.x, p2.y};
  if (type != 6) {
    const PointF c{(p1.x + p2.x) / 2.0f, (p1.y + p2.y) / 2.0f};
    // Half the shorter side keeps the cross square and centred in the box. For corners (0, 0) and
    // (10, 6) the centre is (5, 3) and h is 3.
    const float h = std::min(std::fabs(p2.x - p1.x), std::fabs(p2.y - p1.y)) / 2.0f;
    if (h < kArrowMin) return 1;
    // The sign mirrors the cross. In that box type 7 runs its shaft from (8, 6) to (2, 0) and type
    // 8 from (2, 6) to (8, 0); either way it starts at the top.
    const float k = type == 7 ? 1.0f : -1.0f;
    // The plain diagonal is stored but not collected. The length test further down cannot refuse
    // after it, since h of at least 0.1 makes the shaft at least about 0.28 long.
    StoreOwned(Segment({c.x - k * h, c.y + h}, {c.x + k * h, c.y - h}), kOwnerGrainLine,
               kGrainPartBarb);
    s = {c.x + k * h, c.y + h};
    t = {c.x - k * h, c.y - h};
  }
  const float length = geometry::PointDistance(s, t);
  if (length < kArrowMin) return 1;
  const float size = std::min(length / 5.0f, kHeadMax);
  // A shaft of 10 has its head 7.5 from the start and a size of 2, so `back` lies at 5.5. Turning
  // `back` about the head by 15 degrees each way gives the arms, which therefore point towards t.
  const PointF head = Towards(s, t, 0.75f * length);
  const PointF back = Towards(head, s, size);
  const ValueHandle arms =
      store::ValueListCombine(Segment(head, geometry::PointRotateAbout(head, kArmAngle, back)),
                              Segment(head, geometry::PointRotateAbout(head, -kArmAngle, back)));
  collected = store::ValueListAppend(collected, StoreOwned(arms, kOwnerGrainLine, kGrainPartBarb));
  // The shaft has its own record, which tells it from the arms and the plain diagonal under the
  // same owner code. Its reference comes after those of the arms.
  collected = store::ValueListAppend(collected,
                                     StoreOwned(Segment(s, t), kOwnerGrainLine, kGrainPartShaft));
  return 0;
}

}  // namespace

// `args` must hold as many values as the type reads: one for the arrows and arrow curves, two for
// the bulge and the hole, three for the band.
int16_t MarkSymbolMake(int16_t type, const ValueHandle* args, ValueHandle* collected) {
  ValueHandle made = store::ValueEmpty();
  // Emptied before the type is looked at, so refused calls and unknown types leave no old
  // references with the caller.
  if (collected != nullptr) *collected = made;
  store::HighlightModeSet(store::kHighlightStore);
  int16_t answer = 0;
  switch (type) {
    case 1: answer = Bulge(First(args[0]), First(args[1])); break;
    case 2:
    case 3: answer = ArrowCurve(type, args[0]); break;
    case 4: answer = Band(args[0], args[1], args[2]); break;
    case 5: answer = Hole(args[0], args[1], made); break;
    case 6:
    case 7:
    case 8: answer = Arrow(type, args[0], made); break;
    default: return 0;
  }
  // Types 1 to 4 never fill `made`, so for them the caller gets an empty list even on success.
  if (collected != nullptr) *collected = made;
  return answer;
}

}  // namespace editing
