// The dart cut into a seam (see dart_insert.h).
#include "editing/dart_insert.h"

#include <algorithm>
#include <cmath>

#include "drafting/darts/dart_fold.h"
#include "editing/construct_lines.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_offsets.h"
#include "geometry/values/value_queries.h"
#include "store/elements/result_stage.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_store_modes.h"

namespace editing {

namespace {

using store::ValueHandle;

bool Empty(ValueHandle v) { return store::ValueIsEmpty(v); }

geometry::PointF Pt(ValueHandle v) {
  geometry::PointF p{};
  geometry::ValuePointGet(v, p);
  return p;
}

ValueHandle Point(geometry::PointF p) { return geometry::PointValueMake(p.x, p.y); }

ValueHandle Middle(ValueHandle a, ValueHandle b) {
  const geometry::PointF p = Pt(a), q = Pt(b);
  return geometry::PointValueMake((p.x + q.x) / 2.0f, (p.y + q.y) / 2.0f);
}

float Distance(ValueHandle a, ValueHandle b) { return geometry::ValuePointDistance(a, b); }

bool IsLine(ValueHandle v) { return geometry::ValueGeomGet(v).kind == store::kValueLine; }

// The point at distance s along e, measured from its end nearer `from`.
ValueHandle Along(ValueHandle e, float s, ValueHandle from) {
  return geometry::ElementPointAlong(e, s, from);
}

// The part of a leg from a to b; a straight leg may reach past its old end.
ValueHandle LegPart(ValueHandle leg, ValueHandle a, ValueHandle b) {
  if (IsLine(leg)) return geometry::LineValueFromPoints(a, b);
  return geometry::ValuePartBetween(leg, a, a, b, b);
}

// Gives the leg element the geometry of the value.
void LegRewrite(ValueHandle ref, ValueHandle value) {
  geometry::ValueGeom g = geometry::ValueGeomGet(value);
  if (g.kind <= 0) return;
  geometry::ValueGeometryStore(geometry::kStoreOverReference, ref, g.kind, g.info.data(),
                               g.coords.data());
}

// One leg of a dart with its seam, as the finishing works on them.
struct DartSide {
  ValueHandle legRef, seamRef;
  ValueHandle leg, seam;  // free values
  ValueHandle p, q;       // the seam end and the far end of the leg
};

// Lengthens (or shortens) the leg to `target` from its far end and bends the
// seam through its old end to meet it: the seam from its far end to the
// point `opening` from the old end, then a curve of `points` guided by the
// old end to the new leg end.
void SideReshape(DartSide& side, float target, float opening, int16_t points) {
  const ValueHandle m = Along(side.leg, target, side.q);
  if (Empty(m) || Distance(m, side.p) < 0.01f) return;
  const ValueHandle r = Along(side.seam, geometry::ValueLength(side.seam), side.p);
  const ValueHandle s = Along(side.seam, opening, side.p);
  const ValueHandle rest = geometry::ValuePartBetween(side.seam, r, r, s, s);
  const ValueHandle bend = geometry::QuadCurveValueMake(points, s, side.p, m);
  const ValueHandle leg = LegPart(side.leg, m, side.q);
  if (Empty(rest) || Empty(bend) || Empty(leg)) return;
  store::ResultStageElementsDelete(store::ValueListCombine(side.seamRef), 1, 0);
  ConstructStore(store::ValueListCombine(bend, rest));
  LegRewrite(side.legRef, leg);
  side.leg = leg;
  side.seam = bend;
  side.p = m;
}

bool SameElement(ValueHandle a, ValueHandle b) {
  int16_t fa = 0, ea = 0, fb = 0, eb = 0;
  return store::ValueElementRef(a, fa, ea) == 0 && store::ValueElementRef(b, fb, eb) == 0 &&
         fa == fb && ea == eb && ea > 0;
}

}  // namespace

int16_t JointDartInsert(ValueHandle seam, ValueHandle centre, float width, ValueHandle pick) {
  const ValueHandle a = geometry::ValueResolve(seam), b = geometry::ValueResolve(centre);
  if (Empty(a) || Empty(b) || !(width > 0.0f)) return 1;
  const ValueHandle p0 = geometry::ElementPointAlong(a, 0.0f, pick);
  const ValueHandle x = geometry::ElementIntersection(a, b, pick);
  if (Empty(p0) || Empty(x)) return 1;
  const ValueHandle parts = geometry::ValueSplitAt(a, x, p0);
  if (Empty(parts) || parts.kind != store::kValueList || store::ValueCount(parts) != 2) return 1;
  const ValueHandle part1 = store::ValueListItems(parts, 1, 1);
  const ValueHandle part2 = store::ValueListItems(parts, 2, 2);
  const float half = width / 2.0f;
  if (geometry::ValueLength(part1) < half || geometry::ValueLength(part2) < half) return 1;
  const ValueHandle q1 = geometry::ElementPointAlong(part1, half, x);
  const ValueHandle q2 = geometry::ElementPointAlong(part2, half, x);
  const ValueHandle t = geometry::ElementPointAlong(b, geometry::ValueLength(b), x);
  const ValueHandle e = geometry::ElementPointAlong(a, geometry::ValueLength(a), p0);
  const ValueHandle new1 = geometry::ValuePartBetween(part1, p0, p0, q1, q1);
  const ValueHandle leg1 = geometry::LineValueFromPoints(q1, t);
  const ValueHandle leg2 = geometry::LineValueFromPoints(t, q2);
  const ValueHandle new2 = geometry::ValuePartBetween(part2, q2, q2, e, e);
  if (Empty(new1) || Empty(leg1) || Empty(leg2) || Empty(new2)) return 1;
  store::ResultStageElementsDelete(store::ValueListCombine(seam, centre), 1, 0);
  ConstructStore(store::ValueListCombine(new1, leg1, leg2, new2));
  return 0;
}

int16_t DartFinishMake(int16_t variant, ValueHandle leg1, ValueHandle seam1, ValueHandle leg2,
                       ValueHandle seam2, float length, float spacing) {
  if (variant < kDartEqualLegs || variant > kDartTuckWithCap) return 0;
  DartSide s1{leg1, seam1, geometry::ValueResolve(leg1), geometry::ValueResolve(seam1), {}, {}};
  DartSide s2{leg2, seam2, geometry::ValueResolve(leg2), geometry::ValueResolve(seam2), {}, {}};
  if (Empty(s1.leg) || Empty(s1.seam) || Empty(s2.leg) || Empty(s2.seam)) return 0;
  store::HighlightModeSet(store::kHighlightStore);
  for (DartSide* s : {&s1, &s2}) {
    s->p = Along(s->leg, 0.0f, geometry::ValuePickPoint(s->seamRef));
    s->q = Along(s->leg, geometry::ValueLength(s->leg), s->p);
    if (Empty(s->p) || Empty(s->q)) return 0;
  }
  // One seam drawn across the opening is cut at the legs first: a finished
  // dart has a seam on each side of it.
  if (SameElement(seam1, seam2)) {
    ValueHandle part1{}, part2{};
    if (drafting::DartOpeningCut(s1.seam, s1.p, s2.p, part1, part2)) {
      LegRewrite(seam1, part1);
      s1.seam = part1;
      const ValueHandle added = ConstructStore(part2);
      if (store::ValueCount(added) >= 1) {
        s2.seam = part2;
        s2.seamRef = store::ValueListItems(added, 1, 1);
      }
    }
  }
  // The dart point; legs that do not meet have none, and only their ends
  // are worked on.
  ValueHandle x = geometry::ElementIntersection(s1.leg, s2.leg, geometry::PointValueMake(0, 0));
  const bool apex = !Empty(x);
  if (!apex) x = Middle(s1.q, s2.q);

  const bool equalise = variant == kDartEqualLegs || variant == kDartWithCap;
  const float d = Distance(s1.p, s2.p);
  if (apex && equalise && d >= 0.5f) {
    float l1 = geometry::ValueLength(s1.leg), l2 = geometry::ValueLength(s2.leg);
    bool lengthened = false;
    bool done = false;
    if (IsLine(s1.seam) && IsLine(s2.seam)) {
      if (std::fabs(l1 - l2) < 0.01f && Distance(s1.q, s2.q) < 0.01f) done = true;
      // The folded dart closes smoothly when its legs reach a little past the
      // seam: by how much follows from the dart's angle and opening.
      const float a = std::fabs(geometry::ValueAngleMeasure(1, x, s1.p, s2.p, 0.0f));
      if (!done && a >= 0.01f && a <= 80.0f) {
        const double h = a * 3.141592 / 180.0 * 0.5;
        float e = static_cast<float>((1.0 / std::cos(h) - 1.0) * d / std::tan(h));
        if (e > 0.01f) {
          if (e / 2.0f < std::fabs(l1 - l2)) e /= 2.0f;
          l1 = l2 = std::max(l1, l2) + e;
          lengthened = true;
        }
      }
    }
    if (!done && (std::fabs(l1 - l2) >= 0.01f || lengthened)) {
      const float target1 = l2, target2 = l1;
      if (l1 < l2 || lengthened) SideReshape(s1, target1, d, 7);
      if (l2 < l1 || lengthened) SideReshape(s2, target2, d, 4);
    }
  }

  // The cap: the seam as it lies when the dart is folded onto its centre.
  ValueHandle cap1{}, cap2{}, mid{};
  const bool capped = variant == kDartWithCap || variant == kDartTuckWithCap;
  if (capped) {
    mid = Middle(s1.p, s2.p);
    const geometry::PointF a = Pt(s1.p), b = Pt(s2.p), m = Pt(mid), xp = Pt(x);
    float nx = -(b.y - a.y), ny = b.x - a.x;
    const float n = std::hypot(nx, ny);
    if (n > 0.0f) {
      nx /= n;
      ny /= n;
      if (nx * (xp.x - m.x) + ny * (xp.y - m.y) < 0.0f) nx = -nx, ny = -ny;
      const ValueHandle fold = geometry::LineValueFromPoints(mid, Point({m.x + nx, m.y + ny}));
      const ValueHandle axis = geometry::LineValueFromPoints(s1.p, Along(s1.leg, 0.2f, s1.p));
      const ValueHandle turned = store::ValueListItems(
          geometry::ValueListMirror(store::ValueListCombine(geometry::ValueResolve(s1.seam)), axis),
          1, 1);
      cap1 = geometry::ValuePartBetween(turned, s1.leg, s1.p, fold, s2.p);
      if (!Empty(cap1)) {
        cap2 = store::ValueListItems(
            geometry::ValueListMirror(store::ValueListCombine(geometry::ValueResolve(cap1)), fold),
            1, 1);
        ConstructStore(store::ValueListCombine(cap1, cap2));
      }
    }
  }

  ValueHandle end1 = s1.q, end2 = s2.q;
  if (variant == kDartTuck || variant == kDartTuckWithCap) {
    if (length < 0.01f) return 0;
    const int n = spacing < 0.01f ? 1 : static_cast<int>(length / spacing);
    ValueHandle folds = store::ValueEmpty();
    float pos = 0.0f;
    for (int i = 0; i < n; ++i) {
      folds = store::ValueListAppend(
          folds, geometry::LineValueFromPoints(Along(s1.leg, pos, s1.p),
                                               Along(s2.leg, pos + spacing, s2.p)));
      pos += spacing;
    }
    ConstructStore(folds);
    end1 = Along(s1.leg, length, s1.p);
    end2 = Along(s2.leg, length, s2.p);
    store::ResultStageElementsDelete(store::ValueListCombine(s1.legRef, s2.legRef), 1, 0);
    ConstructStore(store::ValueListCombine(geometry::LineValueFromPoints(s1.p, end1),
                                           geometry::LineValueFromPoints(s2.p, end2)));
  }

  if (capped && !Empty(cap1) && !Empty(cap2)) {
    const ValueHandle y = geometry::ElementIntersection(cap1, cap2, mid);
    if (!Empty(y)) ConstructStore(geometry::LineValueFromPoints(y, Middle(end1, end2)));
  }
  return 0;
}

}  // namespace editing
