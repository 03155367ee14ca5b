// Reshaping of picked elements in place; see the header.
#include "editing/reshape/reshape_tools.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "drafting/design_input.h"
#include "editing/transform/element_transform.h"
#include "notch_records/notch_groups.h"
#include "editing/stored_element.h"
#include "editing/value_points.h"
#include "geometry/outlines/chain.h"
#include "geometry/curves/curve.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "notches/notch_regenerate.h"
#include "seams/generate/seam_update.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"
#include "geometry/transform_kinds.h"

namespace editing {

using geometry::LineEq;
using geometry::PointF;
using store::ValueHandle;

namespace {

// The end of the element nearer the reference and its other end.
bool Ends(ValueHandle element, ValueHandle reference, PointF& near, PointF& far) {
  // Distance 0 and the full length, both counted from the end the reference selects, give the two
  // ends without regard to the direction in which the element is stored.
  const float length = geometry::ValueLength(element);
  return PointOf(geometry::ElementPointAlong(element, 0.0f, reference), near) &&
         PointOf(geometry::ElementPointAlong(element, length, reference), far);
}

bool LengthKind(int16_t kind) {
  return kind == store::kKindLine || kind == store::kKindArc || kind == store::kKindCurve;
}

using Stored = StoredElement;

bool StoredRead(ValueHandle ref, Stored& s) { return StoredElementRead(ref, s); }
bool StoredRewrite(Stored& s) { return StoredElementRewrite(s); }

}  // namespace

// Keeps the far end and moves the picked one along a horizontal (type 1), a vertical (type 2) or
// the guide (type 3), then scales the whole element onto the new pair of ends. Scaling changes the
// length by the same ratio as the distance between the ends, so the right place lies on a circle
// about the far end.
int16_t ElementLengthSlide(int16_t type, ValueHandle element, ValueHandle pick, float length,
                           ValueHandle guide) {
  const ValueHandle item = FirstItem(element);
  Stored s;
  if (!StoredRead(item, s) || !LengthKind(s.kind)) return 1;
  const float l = geometry::ValueLength(item);
  // Refuses elements too short to divide by, and a length that is not a number.
  if (!(l >= 0.001f)) return 1;
  PointF start{}, far{};
  if (!Ends(item, pick, start, far)) return 1;
  geometry::ArcRec circle;
  // An element 40 long with its ends 30 apart that is to become 60 long needs a radius of 30 * 60
  // / 40 = 45, a scale of 1.5.
  if (geometry::CircleRecMake(far, geometry::PointDistance(start, far) * length / l, circle) != 0)
    return 1;
  PointF x{};
  if (type == 1 || type == 2) {
    const geometry::LineRec line{start.x, start.y, type == 1 ? 1.0f : 0.0f, type == 1 ? 0.0f : 1.0f,
                                 1.0f};
    PointF a{}, b{};
    if (geometry::LineRecCircleIntersect(line, circle, a, b) < 0) return 1;
    // The line can cross the circle twice; the crossing nearer the old end gives the smaller move.
    x = geometry::PointDistance(a, start) <= geometry::PointDistance(b, start) ? a : b;
  } else if (type == 3) {
    const ValueHandle circleValue =
        geometry::CircleValueMake(1, PointValue(far), PointValue(far), circle.radius);
    // The old end serves as the reference that picks among the crossings of guide and circle.
    if (!PointOf(geometry::ElementIntersection(circleValue, FirstItem(guide), PointValue(start)),
                 x))
      return 1;
  } else {
    return 1;
  }
  // Maps the segment from far end to old end onto the one from far end to `x`, so the far end
  // stays in place and the shape is kept.
  if (geometry::ElementPointsTransform(geometry::kTransformScale, geometry::kScaleOntoSegment, far,
                                       start, far, x, s.kind, s.points(), s.count()) != 0)
    return 1;
  return StoredRewrite(s) ? 0 : 1;
}

// Turns both elements about their far ends until the picked ends coincide. Returns 1 for empty
// input or ends that cannot be found, 2 when no meeting point exists. Neither element is touched
// before the meeting point is known.
int16_t ElementPairMeetTurn(ValueHandle a, ValueHandle pickA, ValueHandle b, ValueHandle pickB) {
  if (store::ValueIsEmpty(a) || store::ValueIsEmpty(pickA) || store::ValueIsEmpty(b) ||
      store::ValueIsEmpty(pickB))
    return 1;
  PointF pa{}, fa{}, pb{}, fb{};
  if (!Ends(FirstItem(a), pickA, pa, fa) || !Ends(FirstItem(b), pickB, pb, fb)) return 1;
  // Each circle holds the places a picked end can reach without changing the distance between its
  // element's ends. With far ends at (0,0) and (8,0) and both distances 5, the meeting points are
  // (4,3) and (4,-3).
  geometry::ArcRec ca, cb;
  if (geometry::CircleRecMake(fa, geometry::PointDistance(fa, pa), ca) != 0 ||
      geometry::CircleRecMake(fb, geometry::PointDistance(fb, pb), cb) != 0)
    return 2;
  PointF x1{}, x2{};
  if (geometry::CircleCircleIntersect(ca, cb, x1, x2) < 0) return 2;
  // Nearness to the first element's picked end decides between the two; equal distances take `x1`.
  const PointF x = geometry::PointDistance(x1, pa) <= geometry::PointDistance(x2, pa) ? x1 : x2;
  auto turn = [&](ValueHandle element, PointF farEnd, PointF picked) {
    // The values are the element, the fixed far end, and the pair of points giving the old and new
    // place of the picked end.
    const ValueHandle values[5] = {
        element, PointValue(farEnd),
        store::ValueListAppend(store::ValueListCombine(PointValue(picked)), PointValue(x)),
        store::ValueEmpty(), store::ValueEmpty()};
    ElementsTransformRun(3, 3, values);
  };
  turn(FirstItem(a), fa, pa);
  turn(FirstItem(b), fb, pb);
  return 0;
}

namespace {

// A written part must have some extent: arcs at least 0.01 degrees, other
// kinds at least 0.001 long.
bool PartUsable(ValueHandle part) {
  const geometry::ValueGeom g = geometry::ValueGeomGet(part);
  if (g.kind == store::kKindArc) {
    float span = g.arc().end - g.arc().start;
    // An arc can run through 0 degrees: from 350 to 10 the raw difference is -340, the span 20.
    if (span < 0.0f) span += 360.0f;
    return span >= 0.01f;
  }
  return LengthKind(g.kind) && geometry::ValueLength(part) >= 0.001f;
}

}  // namespace

// Cuts gaps out of the elements. The cutters come in pairs, each pair bounding one gap, with one
// pick for each cutter; the stretches outside the gaps stay as separate elements.
int16_t GapCutRun(ValueHandle elements, ValueHandle cutters, ValueHandle cutPicks) {
  const std::vector<ValueHandle> cutList = store::ValueListHandles(cutters);
  const std::vector<ValueHandle> pickList = store::ValueListHandles(cutPicks);
  // Pairs taken two by two below rely on an even number of cutters and on a pick at every index.
  if (cutList.size() % 2 != 0 || cutList.empty() || pickList.size() != cutList.size()) return 1;
  // Any fixed reference will do here, because the order of the two ends is settled afterwards from
  // the picks.
  const ValueHandle origin = geometry::PointValueMake(0.0f, 0.0f);
  for (const ValueHandle element : store::ValueListHandles(elements)) {
    PointF s{}, e{};
    // An element without readable ends is passed over and the others are still cut.
    if (!Ends(element, origin, s, e)) continue;
    PointF pick1{}, pick2{};
    PointOf(pickList[0], pick1);
    PointOf(pickList[1], pick2);
    // The list of cuts must run in the same direction as the picks, so the end that is nearer to
    // the first pick than to the second goes in front.
    const bool startFirst = geometry::PointDistance(s, pick1) < geometry::PointDistance(s, pick2);
    const ValueHandle first = PointValue(startFirst ? s : e);
    const ValueHandle last = PointValue(startFirst ? e : s);
    // With the element's own ends around them, two cutters give the list end, cut, cut, end.
    // Entries 0 and 1 bound the first kept part and 2 and 3 the second, while the stretch from 1
    // to 2 is the gap. Four cutters give three parts.
    std::vector<ValueHandle> cuts{first}, picks{first};
    cuts.insert(cuts.end(), cutList.begin(), cutList.end());
    picks.insert(picks.end(), pickList.begin(), pickList.end());
    cuts.push_back(last);
    picks.push_back(last);

    const geometry::ValueGeom g = geometry::ValueGeomGet(element);
    PointF middle{};
    const bool arc = g.kind == store::kKindArc;
    if (arc) PointOf(geometry::ElementMidPoint(element), middle);
    // Every part is cut from the element as it was before any is written.
    std::vector<ValueHandle> parts;
    for (size_t k = 0; k + 1 < cuts.size(); k += 2) {
      size_t i = k, j = k + 1;
      if (arc) {
        const float turn =
            geometry::ValueAngleMeasure(1, PointValue(middle), picks[i], picks[j], 0);
        // For an arc the order of the two bounds decides which way round the part runs. A turn
        // between 180 and 360 degrees has a negative sine, 270 for instance -1, and the bounds are
        // then exchanged.
        if (std::sin(turn / 57.29577951308232f) < 0.0f) std::swap(i, j);
      }
      const ValueHandle part =
          geometry::ValuePartBetween(element, cuts[i], picks[i], cuts[j], picks[j]);
      // Empty or tiny parts are dropped, for example where a cutter meets the very end. If none is
      // left, nothing is written and the element stays.
      if (!store::ValueIsEmpty(part) && PartUsable(part)) parts.push_back(part);
    }
    bool replaced = false;
    for (const ValueHandle part : parts) {
      geometry::ValueGeom pg = geometry::ValueGeomGet(part);
      // The first part that is written successfully takes the element's place; later ones are
      // stored with mode 1. A failed write leaves the flag unset, so the next part is tried for
      // the place instead.
      const ValueHandle written = geometry::ValueGeometryStore(replaced ? 1 : 0, element, pg.kind,
                                                               pg.info.data(), pg.coords.data());
      if (store::ValueIsEmpty(written)) continue;
      replaced = true;
      int16_t workFile = 0, number = 0;
      // Only parts found as elements in work file 1 have information fields to clear; the others
      // are done once written.
      if (store::ValueElementRef(written, workFile, number) != 0 || workFile != 1) continue;
      int16_t zero = 0;
      // The parts no longer stand for the whole element, so the owner code, owner and master are
      // set to zero on each of them.
      store::ElementInfoIo(1, store::kInfoWrite, number, store::kInfoOwnerCode, &zero);
      store::ElementInfoIo(1, store::kInfoWrite, number, store::kInfoOwner, &zero);
      store::ElementInfoIo(1, store::kInfoWrite, number, store::kInfoMaster, &zero);
    }
  }
  return 0;
}

namespace {

// a along the direction of line e by t.
PointF Along(PointF a, const LineEq& e, float t) { return geometry::LineEqPointAlong(a, e, t); }

bool LineOf(PointF p, PointF q, LineEq& e) { return geometry::LineEqFromPoints(p, q, e) == 0; }

bool Cross(const LineEq& a, const LineEq& b, PointF& out) {
  // Only the result 1 counts as a crossing; every other one leaves the point unused by the
  // callers.
  return geometry::LineEqIntersect(a, b, out) == 1;
}

// The frame of a curve: its ends, the end tangents and the two diagonals.
struct Frame {
  PointF a, b;
  float d = 0.0f;
  LineEq k, ta, tb, da, db;
};

bool FrameMake(PointF a, PointF b, const LineEq& ta, const LineEq& tb, Frame& f) {
  f.a = a;
  f.b = b;
  f.d = geometry::PointDistance(a, b);
  f.ta = ta;
  f.tb = tb;
  // Each tangent is followed for the length of the chord, and each diagonal joins an end to the
  // tangent point of the opposite end. As these points scale with the chord, the old and the new
  // frame are comparable. False when two of the points give no line.
  const PointF ga = Along(a, ta, f.d);
  const PointF gb = Along(b, tb, f.d);
  return LineOf(a, b, f.k) && LineOf(a, gb, f.da) && LineOf(b, ga, f.db);
}

}  // namespace

// Moves the ends of a curve and carries the inner points along by their position in a frame of
// chord, end tangents and diagonals. The points are rewritten in place, but only after all
// refusals, so a return of 1 leaves them untouched.
int16_t CurveEndsRemap(PointF oldA, PointF oldB, PointF newA, PointF newB, int16_t kind,
                       PointF* points, int16_t count) {
  if (kind != store::kKindCurve || count < 2 || count > kCurveEndsRemapInner + 2) return 1;
  geometry::CurveSmoothLevelSet(3);
  constexpr float kTiny = 0.0001f;
  if (count == 2) {
    // No inner points: only the ends move.
    if (geometry::PointDistance(oldA, oldB) < kTiny) return 1;
    // The array may run from B to A; the first point's nearness to the old ends tells which new
    // end belongs in which slot.
    const bool normal =
        geometry::PointDistance(oldA, points[0]) <= geometry::PointDistance(oldB, points[0]);
    points[0] = normal ? newA : newB;
    points[1] = normal ? newB : newA;
    return 0;
  }
  std::vector<PointF> curve(points, points + count);
  curve.push_back(PointF{});
  std::vector<PointF> x(geometry::kCurveExpandCapacity);
  int m = 0;
  // The expanded curve supplies points close to the ends, and these give better end directions
  // than the widely spaced through-points. Three are needed so that a neighbour exists at each
  // end.
  if (geometry::CurveExpand(curve.data(), count, x.data(), geometry::kCurveExpandCapacity, m) !=
          0 ||
      m < 3)
    return 1;
  const bool normal = geometry::PointDistance(oldA, x[1]) < geometry::PointDistance(oldB, x[1]);
  const PointF na = normal ? x[1] : x[static_cast<size_t>(m - 2)];
  const PointF nb = normal ? x[static_cast<size_t>(m - 2)] : x[1];
  // None of these pairs may coincide, since each defines a line or is divided by later on.
  if (geometry::PointDistance(oldA, na) < kTiny || geometry::PointDistance(oldB, nb) < kTiny ||
      geometry::PointDistance(oldA, oldB) < kTiny || geometry::PointDistance(newA, newB) < kTiny)
    return 1;
  LineEq ta, tb;
  Frame old, now;
  if (!LineOf(oldA, na, ta) || !LineOf(oldB, nb, tb) || !FrameMake(oldA, oldB, ta, tb, old))
    return 1;
  // The new tangents run parallel to the old ones through the new ends, so the curve keeps its
  // directions there while the chord changes.
  if (!FrameMake(newA, newB, geometry::LineEqParallelThrough(newA, ta),
                 geometry::LineEqParallelThrough(newB, tb), now))
    return 1;

  for (int i = 1; i <= count - 2; ++i) {
    const PointF p = points[i];
    // An inner point is located twice: by a parallel to the diagonal from B, which meets the chord
    // and the tangent at A, and by a parallel to the diagonal from A, which meets the chord and
    // the tangent at B.
    const LineEq u1 = geometry::LineEqParallelThrough(p, old.db);
    const LineEq u2 = geometry::LineEqParallelThrough(p, old.da);
    PointF xi{}, yi{}, xj{}, yj{};
    // Parallels that do not meet their lines give no ratios: the point stays.
    if (!Cross(u1, old.k, xi) || !Cross(u1, old.ta, yi) || !Cross(u2, old.k, xj) ||
        !Cross(u2, old.tb, yj))
      continue;
    // `u` and `u2r` are the places on the chord as fractions of its length. `v` and `v2` are the
    // distances from the tangent as fractions of the stretch between tangent and chord. With a
    // chord of 40 and a meeting point 10 from A, `u` is 0.25.
    const float u = geometry::PointDistance(oldA, xi) / old.d,
                u2r = geometry::PointDistance(oldA, xj) / old.d;
    const float v = geometry::PointDistance(xi, yi) > kTiny
                        ? geometry::PointDistance(p, yi) / geometry::PointDistance(xi, yi)
                        : 0.0f;
    const float v2 = geometry::PointDistance(xj, yj) > kTiny
                         ? geometry::PointDistance(p, yj) / geometry::PointDistance(xj, yj)
                         : 0.0f;

    // The same fractions are laid off in the new frame: a chord of 60 puts a `u` of 0.25 at 15
    // from the new A.
    const PointF si = Along(newA, now.k, now.d * u);
    const LineEq w1 = geometry::LineEqParallelThrough(si, now.db);
    PointF zi{};
    const PointF sj = Along(newA, now.k, now.d * u2r);
    const LineEq w2 = geometry::LineEqParallelThrough(sj, now.da);
    PointF zj{};
    if (!Cross(now.ta, w1, zi) || !Cross(now.tb, w2, zj)) continue;
    // The parallels point from the chord towards the tangent, so the step back from the tangent is
    // negative.
    const PointF q1 = Along(zi, w1, -v * geometry::PointDistance(si, zi));
    const PointF q2 = Along(zj, w2, -v2 * geometry::PointDistance(sj, zj));
    // The two rebuilt points generally differ, and the result slides from `q1` to `q2` with the
    // sine of a quarter turn: a weight of 0 gives `q1`, 1 gives `q2`, and 0.5 lies about 0.71 of
    // the way. If they coincide there is no line between them, and `q1` is taken.
    const float w = normal ? u2r : u;
    LineEq q;
    points[i] = LineOf(q1, q2, q)
                    ? Along(q1, q, std::sin(w * 1.5707963f) * geometry::PointDistance(q1, q2))
                    : q1;
  }
  // The ends are set exactly and in the order in which the array runs.
  points[0] = normal ? newA : newB;
  points[count - 1] = normal ? newB : newA;
  return 0;
}

// Scales the curve so that the segment from `p1` to `p2` falls onto the one from `p3` to `p4`. The
// work is done on a copy of the geometry and returned as a new value; empty when the value is no
// curve or one of the four is no point.
ValueHandle CurveFrameTransform(ValueHandle curve, ValueHandle p1, ValueHandle p2, ValueHandle p3,
                                ValueHandle p4) {
  geometry::ValueGeom g = geometry::ValueGeomGet(curve);
  PointF a{}, b{}, c{}, d{};
  if (g.kind != store::kKindCurve || !PointOf(p1, a) || !PointOf(p2, b) || !PointOf(p3, c) ||
      !PointOf(p4, d))
    return store::ValueEmpty();
  const int n = g.count();
  geometry::ElementPointsTransform(geometry::kTransformScale, geometry::kScaleOntoSegment, a, b, c,
                                   d, store::kKindCurve, g.points(), n);
  const ValueHandle made =
      geometry::ValueFromArrays(store::kValueCurve, static_cast<int16_t>(n), g.points());
  // The trim pair goes with the through-points.
  store::ValueRecordWrite(made, n + 1,
                          store::ValueRecordFromPoint(g.points()[n].x, g.points()[n].y));
  return made;
}

namespace {

// Rebuilds the notch groups and seam allowances that use the targets.
void ShapeCopyFollowUp(ValueHandle targets) {
  // The collected lists end at the first empty handle, so the arrays are filled with empties
  // beforehand. If collecting fails, nothing is rebuilt.
  std::array<ValueHandle, kShapeCopyFollowMax> seamLines{}, marks{};
  seamLines.fill(store::ValueEmpty());
  marks.fill(store::ValueEmpty());
  if (notches::ListNotchGroupsCollect(targets, seamLines.data(), kShapeCopyFollowMax, marks.data(),
                                      kShapeCopyFollowMax) != 0)
    return;
  auto regenerate = [&] {
    for (const ValueHandle mark : marks) {
      if (store::ValueIsEmpty(mark)) break;
      notches::NotchGroupRegenerate(1, mark);
    }
  };
  // The notch groups are rebuilt before the seam allowances and once more after them, because the
  // update in between can change the lines again.
  regenerate();
  for (const ValueHandle line : seamLines) {
    if (store::ValueIsEmpty(line)) break;
    seams::SeamAllowanceUpdate(1, line);
  }
  regenerate();
}

}  // namespace

// Gives each target the shape of the reference, fitted between the target's own ends. Item 2
// remaps a curve within its frame, item 4 stretches it, and everything else is scaled. Items 3 and
// 4 take two points in place of targets. Targets that cannot be used are skipped, and the result
// is still 0.
int16_t ShapeCopyRun(int16_t item, ValueHandle reference, ValueHandle* targets) {
  const ValueHandle r = FirstItem(reference);
  if (store::ValueIsEmpty(r) || targets == nullptr) return 1;
  PointF s{}, e{};
  if (!Ends(r, geometry::ValuePickPoint(r), s, e)) return 1;
  const float se = geometry::PointDistance(s, e);
  if (se < 0.0001f) return 1;
  // A point 100 beyond the reference's start, on the line through its ends, decides which end of a
  // target matches that start. For a reference from (0,0) to (50,0) it is (-100,0), so a target
  // from (10,20) to (60,20) starts at (10,20).
  const PointF wp{s.x + (s.x - e.x) / se * 100.0f, s.y + (s.y - e.y) / se * 100.0f};
  const ValueHandle w = PointValue(wp);

  if (item == 3 || item == 4) {
    if (store::ValueCount(*targets) != 2) return 1;
    PointF a{}, b{};
    if (!PointOf(store::ValueListItems(*targets, 1, 1), a) ||
        !PointOf(store::ValueListItems(*targets, 2, 2), b))
      return 1;
    // The two points become a stored line, which then serves as the only target. The caller's
    // handle is changed to it.
    const ValueHandle line = geometry::LineValueFromPoints(PointValue(a), PointValue(b));
    const ValueHandle stored = store::Input().ElementsStore(line);
    if (store::ValueIsEmpty(stored)) return 1;
    *targets = stored;
  }
  if (store::ValueIsEmpty(*targets)) return 1;

  Stored ref;
  const bool refStored = StoredRead(r, ref);
  ValueHandle changed = store::ValueEmpty();
  for (const ValueHandle target : store::ValueListHandles(*targets)) {
    Stored t;
    // The reference may be in the list itself and must not be reshaped onto itself.
    if (!StoredRead(target, t) || (refStored && t.number == ref.number)) continue;
    if (t.kind < 2 || t.kind > 31) continue;
    PointF s2{}, e2{};
    if (!Ends(target, w, s2, e2)) continue;

    Stored k;
    if (refStored) {
      // Each target needs a fresh copy, since the transformation below works directly on the
      // points in `k`.
      k = ref;
      StoredRead(r, k);
    } else {
      // A free reference value: its geometry with the current attributes.
      geometry::ValueGeom g = geometry::ValueGeomGet(r);
      k.kind = g.kind;
      if (g.kind == store::kKindLine) {
        const geometry::LineRec l = g.line();
        k.points()[0] = PointF{l.x, l.y};
        k.points()[1] = geometry::LineRecPointAt(l, k.points()[0], l.length);
      } else {
        std::copy(g.coords.begin(), g.coords.begin() + store::kElementRecFloats, k.rec.begin());
        std::copy(g.info.begin(), g.info.begin() + store::kElementAuxShorts, k.aux.begin());
      }
    }
    if (k.kind < 2 || k.kind > 31) return 1;
    int16_t n = static_cast<int16_t>(k.count());
    bool done = false;
    if (item == 2 && k.kind == store::kKindCurve) {
      PointF* p = k.points();
      // The remap moves the outermost through-points, while a trimmed curve ends somewhere between
      // them. Dividing the visible course into the same number of points puts its ends into the
      // array, after which the trim pair can be cleared.
      if (std::fabs(p[n].x) > 0.001f || std::fabs(p[n].y) > 0.001f) {
        ValueHandle divided;
        if (geometry::ChainEqualDivide(r, n, divided) != 0) continue;
        const geometry::ValueGeom dg = geometry::ValueGeomGet(divided);
        n = static_cast<int16_t>(dg.count());
        std::copy(dg.points(), dg.points() + n, p);
        p[n] = PointF{};
        k.aux[0] = n;
      }
      // A curve the remap cannot take leaves the target as it is.
      if (CurveEndsRemap(s, e, s2, e2, store::kKindCurve, p, n) != 0) continue;
      done = true;
    } else if (item == 4 && k.kind == store::kKindCurve) {
      done =
          geometry::ElementPointsTransform(geometry::kTransformStretch, geometry::kStretchOntoBox,
                                           s, e, s2, e2, k.kind, k.points(), n) == 0;
    } else {
      done =
          geometry::ElementPointsTransform(geometry::kTransformScale, geometry::kScaleOntoSegment,
                                           s, e, s2, e2, k.kind, k.points(), n) == 0;
    }
    if (!done) continue;
    // With equal kinds only the geometry is exchanged, so the target keeps its number and
    // attributes.
    if (k.kind == t.kind) {
      t.rec = k.rec;
      t.aux = k.aux;
      if (StoredRewrite(t)) changed = store::ValueListAppend(changed, target);
    } else {
      int16_t number = 0;
      // A record cannot change its kind here: the target is deleted and a new element stored with
      // the attributes held in `k`. It is listed under the number it receives, as the old
      // reference no longer applies.
      store::ElementDelete(1, t.number);
      std::vector<float> rec = k.rec;
      std::vector<int16_t> aux = k.aux;
      if (store::ElementStore(1, k.kind, k.attrs, rec.data(), aux.data(), &number) == 0 &&
          number > 0) {
        changed = store::ValueListAppend(changed,
                                         geometry::ElementRefValueMake(1, 0, number, 0.0f, 0.0f));
      }
    }
  }
  // Notches and seams are rebuilt once, after all targets have their final shape.
  if (!store::ValueIsEmpty(changed)) ShapeCopyFollowUp(changed);
  return 0;
}

}  // namespace editing
