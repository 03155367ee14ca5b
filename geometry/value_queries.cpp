// Element-value queries: point along, mid point, foot, pick point,
// perpendicular and intersection of picked or computed element values.
// The answers are built from ValueEndPoints (value_ends.h) and ValueLength
// (value_measure.h); their tolerances follow the unit factor.
// Outlines (kinds 40 to 42) are answered segment by segment through
// geometry/outline.h.
#include "geometry/value_queries.h"

#include <cmath>
#include <vector>

#include "geometry/curve.h"
#include "geometry/outline.h"
#include "geometry/primitives.h"
#include "geometry/value_access.h"
#include "geometry/value_ends.h"
#include "geometry/value_measure.h"
#include "store/environment_settings.h"
#include "store/le_codec.h"
#include "geometry/value_constructors.h"
#include "store/value_lists.h"

namespace geometry {

using namespace store;

namespace {

using geometry::ArcRec;
using geometry::LineRec;
using geometry::PointF;
using geometry::ValueGeom;

// The starting distance in NearestVertex: vertices this far away or farther do not replace the
// first one.
constexpr float kNoReference = 99999.0f;
constexpr float kParallelDet = 0.0001f;
constexpr float kShortSegment = 0.0001f;
constexpr float kPickReach = 20.0f;

bool IsOutline(int16_t kind) { return kind >= kValueOutline && kind <= kValueOutlineHatched; }

// A composite mark has a second bar when the fourth short of its eighth
// record is 1.
bool CompositeHasTwoBars(const ValueGeom& g) {
  // Floats 14 and 15 are the eighth pair of coordinates. They are written back to raw bytes
  // because the flag is a short at bytes 6 and 7, inside the second float, and not a number to be
  // converted.
  uint8_t rec[8];
  LeFloatPut(rec, g.coords[14]);
  LeFloatPut(rec + 4, g.coords[15]);
  return LeShortGet(rec + 6) == 1;
}

// The vertex nearest r among the first n points: strictly nearer replaces,
// so the first of equally near vertices wins.
PointF NearestVertex(const ValueGeom& g, int n, PointF r) {
  float best = kNoReference;
  PointF found = g.point(0);
  for (int k = 0; k < n; ++k) {
    const float d = geometry::PointDistance(g.point(k), r);
    if (d < best) {
      best = d;
      found = g.point(k);
    }
  }
  return found;
}

ValueHandle PointValue(PointF p) { return PointValueMake(p.x, p.y); }

LineRec LineOf(PointF a, PointF b) {
  LineRec l;
  geometry::LineRecMake(a, b, l);
  return l;
}

// Replaces notch and composite marks by the line of the bar that counts.
void MarkAsLine(ValueGeom& g, PointF r) {
  LineRec l;
  if (g.kind == kValueNotchMark) {
    l = LineOf(g.point(0), g.point(1));
  } else if (g.kind == kValueCompositeMark) {
    // The second bar runs from point 2 to point 3. It counts only when r is strictly nearer to its
    // end than to the first bar's start, so a tie stays with the first bar.
    const bool second = CompositeHasTwoBars(g) && geometry::PointDistance(r, g.point(3)) <
                                                      geometry::PointDistance(r, g.point(0));
    l = second ? LineOf(g.point(2), g.point(3)) : LineOf(g.point(0), g.point(1));
  } else {
    return;
  }
  g.kind = kValueLine;
  geometry::LineRecToGeom(l, g.points());
}

// The curve geometry handed to CurveIntersect as its second operand.
int OtherCount(const ValueGeom& g) { return g.kind == kValueCurve ? g.count() : 1; }

void CurveCrossings(const ValueGeom& curve, const ValueGeom& other, std::vector<PointF>& out) {
  PointF found[geometry::kCurveIntersectMax];
  int count = 0;
  geometry::CurveIntersect(curve.points(), curve.count(), other.kind, other.points(),
                           OtherCount(other), found, count);
  // The second bound keeps the loop inside found even if count were reported above the array's
  // size.
  for (int k = 0; k < count && k < geometry::kCurveIntersectMax; ++k) out.push_back(found[k]);
}

void PairCrossings(int16_t status, PointF p1, PointF p2, std::vector<PointF>& out) {
  if (status == 0) {
    out.push_back(p1);
    out.push_back(p2);
  } else if (status == 1) {
    out.push_back(p1);
  }
}

}  // namespace

ValueHandle ElementPointAlong(ValueHandle element, float distance, ValueHandle reference) {
  const ValueGeom g = geometry::ValueGeomGet(element);
  PointF r;
  // ValuePointGet leaves r alone when it fails, so the first point of the element then stands in
  // for the reference.
  if (!geometry::ValuePointGet(reference, r)) r = g.point(0);
  switch (g.kind) {
    case kValueLine: return PointValue(geometry::LineRecPointAt(g.line(), r, distance));
    case kValueArc: return PointValue(geometry::ArcRecPointAt(g.arc(), r, distance));
    case kValueCurve: {
      float length = distance;
      PointF at = g.point(0);
      geometry::CurveSmoothLevelSet(3);
      geometry::CurveMeasure(geometry::kMeasurePointsAt, g.points(), g.count(), r, &length, 1, &at);
      return PointValue(at);
    }
    case 4:
    case kValuePolyline:
      // NearestVertex reads point 0 before its loop, so an element without points is turned away
      // first. Polylines, marks and outlines answer with a vertex and ignore distance.
      if (g.count() < 1) return ValueEmpty();
      return PointValue(NearestVertex(g, g.count(), r));
    case kValueNotchMark: return PointValue(NearestVertex(g, 2, r));
    case kValueCompositeMark:
      return PointValue(NearestVertex(g, CompositeHasTwoBars(g) ? 4 : 2, r));
    case kValueOutline:
    case kValueOutline + 1:
    case kValueOutlineHatched: {
      PointF vertex;
      if (geometry::OutlineNearestVertex(g.info.data(), g.points(), r, vertex) != 0)
        return ValueEmpty();
      return PointValue(vertex);
    }
    default: return ValueEmpty();
  }
}

ValueHandle ElementMidPoint(ValueHandle element) {
  const ValueGeom g = geometry::ValueGeomGet(element);
  switch (g.kind) {
    case kValuePoint: return PointValue(g.point(0));
    // An arc answers with its centre, not with the middle of its sweep.
    case kValueArc: return PointValue(PointF{g.arc().cx, g.arc().cy});
    case kValueLine:
    case kValueCurve:
      // With the empty reference ElementPointAlong measures from the first point, so half the
      // length gives the middle: a line from (0, 0) to (10, 0) gives (5, 0).
      return ElementPointAlong(element, geometry::ValueLength(element) / 2, ValueEmpty());
    case kValueNotchMark:
    case kValueCompositeMark: {
      const PointF a = g.point(0), b = g.point(1);
      return PointValueMake(static_cast<float>((static_cast<double>(a.x) + b.x) / 2),
                            static_cast<float>((static_cast<double>(a.y) + b.y) / 2));
    }
    case kValueOutline:
    case kValueOutline + 1:
    case kValueOutlineHatched: return geometry::OutlineBoxCentre(g.info.data(), g.points());
    default: return ValueEmpty();
  }
}

ValueHandle ElementFootPoint(ValueHandle element, ValueHandle point, ValueHandle near) {
  const ValueHandle first = ValueListItems(element, 1, 1);
  if (geometry::ValueGeomGet(first).kind == kValuePoint) return near;
  // The foot is where the perpendicular meets the element; near picks one when there are several,
  // as with the two crossings of a circle.
  return ElementIntersection(ElementPerpendicular(point, first), first, near);
}

ValueHandle ValuePickPoint(ValueHandle value) {
  const ValueHandle item = ValueListItems(value, 1, 1);
  switch (item.kind) {
    case kValueElementRef: {
      ValueRecord rec{};
      ValueRecordRead(item, 2, rec.data(), 1);
      float x = 0, y = 0;
      ValueRecordToPoint(rec.data(), x, y);
      return PointValueMake(x, y);
    }
    case kValuePoint: return item;
    case kValueLine:
    case kValueArc:
    // Record 1 holds the handle of a point value, and that handle itself is returned: a
    // PointValueWrite to the answer also changes the line, arc or curve.
    case kValueCurve: return geometry::ValueHeldHandle(item, 1);
    default: return ValueEmpty();
  }
}

ValueHandle ElementPerpendicular(ValueHandle point, ValueHandle element) {
  PointF p;
  if (!geometry::ValuePointGet(point, p)) return ValueEmpty();
  ValueGeom g = geometry::ValueGeomGet(element);
  LineRec l;
  switch (g.kind) {
    case kValueLine: l = g.line(); break;
    case kValueNotchMark: l = LineOf(g.point(0), g.point(1)); break;
    case kValueCurve: {
      geometry::CurveSmoothLevelSet(3);
      int m = 0;
      PointF* expanded = geometry::CurveExpandPrimary();
      geometry::CurveExpand(g.points(), g.count(), expanded, geometry::kCurveExpandCapacity, m);
      // The nearest segment is left in shared state that NearestSegmentEnds reads, so no other
      // nearest-segment search may come between the two calls.
      geometry::PolylineNearestSegment(expanded, m, p);
      const PointF* ends = geometry::NearestSegmentEnds();
      l = LineOf(ends[0], ends[1]);
      // A segment this short gives no dependable direction, so the chord between the curve's ends
      // is used instead.
      if (l.length < kShortSegment) {
        ValueHandle s, e;
        PointF ps, pe;
        geometry::ValueEndPoints(element, s, e, ps, pe);
        l = LineOf(ps, pe);
      }
      break;
    }
    case kValueArc: {
      const ValueHandle centre = PointValueMake(g.arc().cx, g.arc().cy);
      // A line square to a circle runs through its centre. A point value is used as it stands,
      // while a pick or a reference to a point element is first made into a new point value.
      const ValueHandle through = point.kind == kValuePoint ? point : PointValue(p);
      return LineValueFromPoints(centre, through);
    }
    case kValueOutline:
    case kValueOutline + 1:
    case kValueOutlineHatched:
      return geometry::OutlineNearestPoint(g.info.data(), g.points(), point);
    default: return ValueEmpty();
  }
  // The direction is turned a quarter turn, (0.6, 0.8) to (-0.8, 0.6); ux is saved because it is
  // overwritten before uy needs it. The line starts at p and takes over the length of the element
  // or curve segment, so it need not reach the element.
  const float ux = l.ux;
  l.x = p.x;
  l.y = p.y;
  l.ux = -l.uy;
  l.uy = ux;
  float rec[5] = {l.x, l.y, l.ux, l.uy, l.length};
  return ValueFromGeometry(kValueLine, rec);
}

ValueHandle ElementIntersection(ValueHandle a, ValueHandle b, ValueHandle near) {
  geometry::CurveSmoothLevelSet(3);
  return ElementIntersectionDecoded(a, geometry::ValueGeomGet(a), b, geometry::ValueGeomGet(b),
                                    near);
}

// ga and gb are copies because MarkAsLine rewrites them. They must be the decoded geometry of a
// and b, since the handles are still used for outlines and for the shared-end test.
ValueHandle ElementIntersectionDecoded(ValueHandle a, ValueGeom ga, ValueHandle b, ValueGeom gb,
                                       ValueHandle near) {
  geometry::CurveSmoothLevelSet(3);
  // Without a readable near, r stays here and the crossing closest to the origin wins.
  PointF r{0, 0};
  geometry::ValuePointGet(near, r);
  MarkAsLine(ga, r);
  MarkAsLine(gb, r);
  auto known = [](int16_t k) { return (k >= 1 && k <= 8) || IsOutline(k); };
  if (!known(ga.kind) || !known(gb.kind)) return ValueEmpty();

  std::vector<PointF> found;
  bool toStep7 = false;
  PointF p1, p2;
  switch (ga.kind) {
    case kValueLine:
      if (gb.kind == kValueLine) {
        const LineRec la = ga.line(), lb = gb.line();
        // For unit directions this is the sine of the angle between the lines: (1, 0) and (0.6,
        // 0.8) give 0.8. Nearly parallel lines add no crossing and go on to the shared-end test.
        const double det = static_cast<double>(la.ux) * lb.uy - static_cast<double>(la.uy) * lb.ux;
        if (std::fabs(det) > kParallelDet && geometry::LineRecIntersect(la, lb, p1) == 0)
          found.push_back(p1);
      } else if (gb.kind == kValueArc) {
        PairCrossings(geometry::LineRecCircleIntersect(ga.line(), gb.arc(), p1, p2), p1, p2, found);
      } else if (gb.kind == kValueCurve) {
        CurveCrossings(gb, ga, found);
      } else {
        toStep7 = true;
      }
      break;
    case kValueArc:
      if (gb.kind == kValueLine)
        PairCrossings(geometry::LineRecCircleIntersect(gb.line(), ga.arc(), p1, p2), p1, p2, found);
      else if (gb.kind == kValueArc)
        PairCrossings(geometry::CircleCircleIntersect(ga.arc(), gb.arc(), p1, p2), p1, p2, found);
      else if (gb.kind == kValueCurve)
        CurveCrossings(gb, ga, found);
      else
        toStep7 = true;
      break;
    case kValueCurve:
      if (gb.kind == kValueLine || gb.kind == kValueArc || gb.kind == kValueCurve)
        CurveCrossings(ga, gb, found);
      else
        toStep7 = true;
      break;
    default:
      if (IsOutline(ga.kind))
        return geometry::OutlineIntersection(ga.info.data(), ga.points(), b, near);
      return a;
  }
  // Reached when a is a line, arc or curve and b is none of these; if b is a point, b itself is
  // the answer.
  if (toStep7) {
    if (IsOutline(gb.kind))
      return geometry::OutlineIntersection(gb.info.data(), gb.points(), a, near);
    return gb.kind == kValuePoint ? b : ValueEmpty();
  }

  if (!found.empty()) {
    // A later candidate at the same distance replaces an earlier one.
    size_t best = 0;
    for (size_t k = 1; k < found.size(); ++k)
      if (geometry::PointDistance(found[k], r) <= geometry::PointDistance(found[best], r)) best = k;
    return PointValue(found[best]);
  }

  // No crossing: two elements that share an end meet at that end.
  ValueHandle as, ae, bs, be;
  PointF a1, a2, b1, b2;
  geometry::ValueEndPoints(a, as, ae, a1, a2);
  geometry::ValueEndPoints(b, bs, be, b1, b2);
  // Lines (0, 0)-(5, 0) and (5, 0)-(9, 0) are parallel and so have no crossing, yet answer (5, 0)
  // here. The tolerance follows the unit: 0.001 at a factor of 1, 0.01 at 10.
  const float tol = 0.001f * store::UnitScale();
  for (const PointF& pa : {a1, a2})
    for (const PointF& pb : {b1, b2})
      if (geometry::PointDistance(pa, pb) <= tol) return PointValue(pa);
  return ValueEmpty();
}

ValueHandle ElementIntersectionPick(ValueHandle a, ValueHandle b, ValueHandle near) {
  const float t = 0.01f * store::UnitScale();
  auto lineLike = [](int16_t k) { return k == kValueLine || k == kValueArc || k == kValueCurve; };
  // Joined ends are tried before any crossing is computed, so a shared corner can be chosen even
  // where the elements also cross elsewhere.
  if (lineLike(geometry::ValueGeomGet(a).kind) && lineLike(geometry::ValueGeomGet(b).kind)) {
    ValueHandle ends[4];
    PointF coords[4];
    geometry::ValueEndPoints(a, ends[0], ends[1], coords[0], coords[1]);
    geometry::ValueEndPoints(b, ends[2], ends[3], coords[2], coords[3]);
    const ValueHandle b1 = ends[2], b2 = ends[3];
    const float nb1 = ValuePointDistance(near, b1), nb2 = ValuePointDistance(near, b2);
    for (int k = 0; k < 2; ++k) {
      const ValueHandle end = ends[k];
      const float ab1 = ValuePointDistance(end, b1), ab2 = ValuePointDistance(end, b2);
      bool chosen;
      // When near lies on an end of b, a's end must touch b and lie at near. Otherwise the touched
      // end of b must be the one closer to near: with b from (0, 0) to (10, 0), a starting at (0,
      // 0) and near at (2, 1), the distances are about 2.2 and 8.1, and (0, 0) is chosen.
      if (nb1 < t || nb2 < t)
        chosen = (ab1 < t || ab2 < t) && ValuePointDistance(end, near) < t;
      else
        chosen = (ab1 < t && nb2 > nb1) || (ab2 < t && nb1 > nb2);
      // A copy, so that changing the answer cannot move the element.
      if (chosen) return PointValue(coords[k]);
    }
  }
  const ValueHandle r = ElementIntersection(a, b, near);
  if (ValueIsEmpty(r)) return ValueEmpty();
  // With an empty near there is no reach to check; a crossing exactly 20 away still counts.
  if (!ValueIsEmpty(near) && ValuePointDistance(r, near) > kPickReach) return ValueEmpty();
  return r;
}

}  // namespace geometry
