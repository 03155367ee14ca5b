// Element-value queries: point along, mid point, foot, pick point,
// perpendicular and intersection of picked or computed element values.
// The answers are built from ValueEndPoints (value_ends.h) and ValueLength
// (value_measure.h); their tolerances follow the unit factor.
// Outlines (kinds 40 to 42) are answered segment by segment through
// geometry/outlines/outline.h.
#include "geometry/values/value_queries.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "geometry/curves/curve.h"
#include "geometry/outlines/outline.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_geom_lease.h"
#include "geometry/values/value_measure.h"
#include "store/environment/environment_settings.h"
#include "store/files/le_codec.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"

namespace geometry {

using namespace store;

namespace {

using geometry::ArcRec;
using geometry::LineRec;
using geometry::PointF;
using geometry::ValueGeom;

// Answers geometric questions about values by branching on their decoded kind, mostly giving a
// point or line value, or an empty one on failure. Crossings centre on ElementCrossingDecoded,
// which finds the point itself or tells its callers to compare end points or apply the outline and
// point rules; a foot point is a perpendicular crossed with the element. The smoothing level and
// the nearest-segment result are shared state, so the level is set to 3 ahead of curve work. The
// LineEnds functions repeat the pick and foot steps for plain lines without creating values.
constexpr float kNoReference = 99999.0f;
// Compared with the determinant of two unit directions, which is the sine of the angle between
// them; 0.0001 is about 0.006 degrees.
constexpr float kParallelDet = 0.0001f;
constexpr float kShortSegment = 0.0001f;
// Applied as it stands, without the unit scale that the end tolerances get.
constexpr float kPickReach = 20.0f;

// A range test, so the outline kinds must stay consecutive; the middle one is written
// kValueOutline + 1 below.
bool IsOutline(int16_t kind) { return kind >= kValueOutline && kind <= kValueOutlineHatched; }
// Lines, arcs and curves: what the crossing routines take.
bool LineLike(int16_t kind) {
  return kind == kValueLine || kind == kValueArc || kind == kValueCurve;
}

// A composite mark has a second bar when the fourth short of its eighth
// record is 1.
bool CompositeHasTwoBars(const ValueGeom& g) {
  // The flag lies in bytes that the decoder read as two floats. Encoding both again restores the
  // eight bytes, and the fourth short starts at byte 6.
  uint8_t rec[8];
  LeFloatPut(rec, g.coords[14]);
  LeFloatPut(rec + 4, g.coords[15]);
  return LeShortGet(rec + 6) == 1;
}

// The vertex nearest r among the first n points: strictly nearer replaces,
// so the first of equally near vertices wins.
PointF NearestVertex(const ValueGeom& g, int n, PointF r) {
  float best = kNoReference;
  // Preset so that the first vertex is the answer when none lies closer than kNoReference.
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

// A value's geometry as the crossing reads it: notch and composite marks
// become the line of the bar that counts (written into `bar`), the rest is
// read where it lies.
struct Shape {
  int16_t kind = 0;
  int count = 0;
  const PointF* points = nullptr;
};

// The shape points into g or into bar and owns nothing, so both must outlive it. The count is the
// number of through-points for a curve and 1 for other kinds.
Shape ShapeOf(const ValueGeom& g, PointF r, PointF bar[3]) {
  LineRec l;
  if (g.kind == kValueNotchMark) {
    l = LineOf(g.point(0), g.point(1));
  } else if (g.kind == kValueCompositeMark) {
    // The second bar, points 2 and 3, counts when r is nearer to point 3 than to point 0; a tie
    // keeps the first bar.
    const bool second = CompositeHasTwoBars(g) && geometry::PointDistance(r, g.point(3)) <
                                                      geometry::PointDistance(r, g.point(0));
    l = second ? LineOf(g.point(2), g.point(3)) : LineOf(g.point(0), g.point(1));
  } else {
    return Shape{g.kind, g.kind == kValueCurve ? g.count() : 1, g.points()};
  }
  geometry::LineRecToGeom(l, bar);
  return Shape{kValueLine, 1, bar};
}

void CurveCrossings(const Shape& curve, const Shape& other, PointF* out, int& count) {
  geometry::CurveIntersect(curve.points, curve.count, other.kind, other.points, other.count, out,
                           count);
  // Keeps the loop that picks the nearest candidate inside the caller's array.
  count = std::clamp(count, 0, geometry::kCurveIntersectMax);
}

// Status 0 stands for two crossings and 1 for one; any other value adds nothing, which later leads
// to the shared-end test.
void PairCrossings(int16_t status, PointF p1, PointF p2, PointF* out, int& count) {
  if (status == 0) {
    out[count++] = p1;
    out[count++] = p2;
  } else if (status == 1) {
    out[count++] = p1;
  }
}

// The ends of a value as ValueEndPoints gives them, or as given.
void EndsOf(ValueHandle v, const PointF* given, PointF ends[2]) {
  if (given != nullptr) {
    ends[0] = given[0], ends[1] = given[1];
    return;
  }
  ValueHandle sv, ev;
  geometry::ValueEndPoints(v, sv, ev, ends[0], ends[1]);
}

// Two elements that do not cross meet at an end they share.
bool SharedEndOfEnds(const PointF ea[2], const PointF eb[2], PointF& p) {
  const float tol = 0.001f * store::UnitScale();
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 2; ++k)
      if (geometry::PointDistance(ea[i], eb[k]) <= tol) {
        // The end of a is reported, not the one of b, and the first matching pair wins.
        p = ea[i];
        return true;
      }
  return false;
}

bool SharedEnd(ValueHandle a, const PointF* aEnds, ValueHandle b, const PointF* bEnds, PointF& p) {
  PointF ea[2], eb[2];
  EndsOf(a, aEnds, ea);
  EndsOf(b, bEnds, eb);
  return SharedEndOfEnds(ea, eb, p);
}

// The crossing of two lines that are not parallel.
bool LinesCross(const LineRec& la, const LineRec& lb, PointF& p) {
  const double det = static_cast<double>(la.ux) * lb.uy - static_cast<double>(la.uy) * lb.ux;
  // The determinant is tested first, so p stays untouched for parallel lines; LineRecIntersect
  // reports success as 0.
  return std::fabs(det) > kParallelDet && geometry::LineRecIntersect(la, lb, p) == 0;
}

// Which end of a (ends[0], ends[1]) a pick takes instead of the crossing
// with b (ends[2], ends[3]): one near both b's end and the pick; -1 none.
// nb: the pick's distances from b's ends; toNear: those of a's ends.
int PickedEnd(const PointF ends[4], const float nb[2], const float toNear[2]) {
  const float t = 0.01f * store::UnitScale();
  for (int k = 0; k < 2; ++k) {
    const float ab1 = PointDistance(ends[k], ends[2]), ab2 = PointDistance(ends[k], ends[3]);
    bool chosen;
    // With the pick on an end of b, an end of a must touch b's end and lie at the pick too.
    // Otherwise it must touch the end of b nearer to the pick, however far that is. At scale 1,
    // with b from (0, 0) to (100, 0), a ending at (0, 0) and a pick at (30, 5), that shared end is
    // taken although it is about 30 away. A pick equally far from both ends of b takes none.
    if (nb[0] < t || nb[1] < t)
      chosen = (ab1 < t || ab2 < t) && toNear[k] < t;
    else
      chosen = (ab1 < t && nb[1] > nb[0]) || (ab2 < t && nb[0] > nb[1]);
    if (chosen) return k;
  }
  return -1;
}

// The answers only the values give: a crossing with an outline, a point
// element itself.
ValueHandle ValuesCrossing(ValueHandle a, const ValueGeom& ga, ValueHandle b, const ValueGeom& gb,
                           ValueHandle near) {
  const bool markA = ga.kind == kValueNotchMark || ga.kind == kValueCompositeMark;
  // The first operand is judged first: an outline is crossed with b, and another kind that is
  // neither line-like nor a mark comes back as its own handle, not as a new point.
  if (!LineLike(ga.kind) && !markA) {
    if (IsOutline(ga.kind))
      return geometry::OutlineIntersection(ga.info.data(), ga.points(), b, near);
    return a;
  }
  if (IsOutline(gb.kind))
    return geometry::OutlineIntersection(gb.info.data(), gb.points(), a, near);
  return gb.kind == kValuePoint ? b : ValueEmpty();
}

}  // namespace

ValueHandle ElementPointAlong(ValueHandle element, float distance, ValueHandle reference) {
  const ValueGeomLease lease(element);
  const ValueGeom& g = *lease;
  PointF r;
  // Without a reference point the distance counts from the first point of the geometry.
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
      if (g.count() < 1) return ValueEmpty();
      // Kinds answered by a vertex ignore the distance; the reference alone decides.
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
    // An arc gives its centre, not the point halfway along it; ArcChordNormalPoint relies on this
    // to find the tangent.
    case kValueArc: return PointValue(PointF{g.arc().cx, g.arc().cy});
    case kValueLine:
    case kValueCurve:
      // The empty reference makes ElementPointAlong start from the first point, so half the length
      // leads to the middle.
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

namespace {
ValueHandle PerpendicularDecoded(PointF p, ValueHandle point, ValueHandle element,
                                 const ValueGeom& g);
ValueHandle IntersectionDecoded(ValueHandle a, const ValueGeom& ga, ValueHandle b,
                                const ValueGeom& gb, ValueHandle near);
}  // namespace

ValueHandle ElementFootPoint(ValueHandle element, ValueHandle point, ValueHandle near) {
  // The element is decoded once for the kind, the perpendicular and the
  // crossing: nothing between them writes it.
  const ValueGeomLease g(element);
  return ElementFootPointDecoded(element, *g, point, near);
}

ValueHandle ElementFootPointDecoded(ValueHandle element, const ValueGeom& g, ValueHandle point,
                                    ValueHandle near) {
  // A point has no perpendicular, so near comes back as given, not the element's own position.
  if (g.kind == kValuePoint) return near;
  const ValueHandle first = ValueListItems(element, 1, 1);
  PointF p;
  const ValueHandle perpendicular =
      geometry::ValuePointGet(point, p) ? PerpendicularDecoded(p, point, first, g) : ValueEmpty();
  geometry::CurveSmoothLevelSet(3);
  const ValueGeomLease gp(perpendicular);
  // A line through an arc's centre meets the circle twice, and near decides: with centre (0, 0),
  // radius 10 and a point at (12, 0), the candidates are (10, 0) and (-10, 0), and near at (12, 0)
  // takes the first.
  return IntersectionDecoded(perpendicular, *gp, first, g, near);
}

ValueHandle ValuePickPoint(ValueHandle value) {
  const ValueHandle item = ValueListItems(value, 1, 1);
  // A reference keeps its pick point in the second record and gives it as a new value. The other
  // kinds hand out a handle that already exists: the point itself or the first one held.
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
    case kValueCurve: return geometry::ValueHeldHandle(item, 1);
    default: return ValueEmpty();
  }
}

ValueHandle ElementPerpendicular(ValueHandle point, ValueHandle element) {
  PointF p;
  if (!geometry::ValuePointGet(point, p)) return ValueEmpty();
  return PerpendicularDecoded(p, point, element, geometry::ValueGeomGet(element));
}

namespace {

// ElementPerpendicular through p (the point value `point`) on the
// element's geometry decoded already.
ValueHandle PerpendicularDecoded(PointF p, ValueHandle point, ValueHandle element,
                                 const ValueGeom& g) {
  LineRec l;
  switch (g.kind) {
    case kValueLine: l = g.line(); break;
    case kValueNotchMark: l = LineOf(g.point(0), g.point(1)); break;
    case kValueCurve: {
      geometry::CurveSmoothLevelSet(3);
      int m = 0;
      // This is a shared buffer, and NearestSegmentEnds below is shared too, so the ends are
      // turned into a line before any other curve call.
      PointF* expanded = geometry::CurveExpandPrimary();
      geometry::CurveExpand(g.points(), g.count(), expanded, geometry::kCurveExpandCapacity, m);
      geometry::PolylineNearestSegment(expanded, m, p);
      const PointF* ends = geometry::NearestSegmentEnds();
      l = LineOf(ends[0], ends[1]);
      // A segment this short has no dependable direction, so the chord between the curve's ends
      // takes its place.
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
      const ValueHandle through = point.kind == kValuePoint ? point : PointValue(p);
      // The perpendicular to an arc runs along the radius, so it starts at the centre and not at p
      // as the others do.
      return LineValueFromPoints(centre, through);
    }
    case kValueOutline:
    case kValueOutline + 1:
    case kValueOutlineHatched:
      // An outline gives its nearest point instead of a line. ElementFootPointDecoded still works,
      // because ValuesCrossing hands a first operand that is a point straight back.
      return geometry::OutlineNearestPoint(g.info.data(), g.points(), point);
    default: return ValueEmpty();
  }
  // The line is moved to p and turned 90 degrees to the left, keeping its length: direction (1,
  // 0), length 50 and p (20, 8) give a line from (20, 8) towards (0, 1). ux is saved because l.ux
  // is overwritten first.
  const float ux = l.ux;
  l.x = p.x;
  l.y = p.y;
  l.ux = -l.uy;
  l.uy = ux;
  float rec[5] = {l.x, l.y, l.ux, l.uy, l.length};
  return ValueFromGeometry(kValueLine, rec);
}

}  // namespace

ValueHandle ElementIntersection(ValueHandle a, ValueHandle b, ValueHandle near) {
  geometry::CurveSmoothLevelSet(3);
  const ValueGeomLease ga(a);
  const ValueGeomLease gb(b);
  return IntersectionDecoded(a, *ga, b, *gb, near);
}

ValueHandle ElementIntersectionDecoded(ValueHandle a, ValueGeom ga, ValueHandle b, ValueGeom gb,
                                       ValueHandle near) {
  return IntersectionDecoded(a, ga, b, gb, near);
}

namespace {

// ElementIntersectionDecoded on geometry the caller holds.
ValueHandle IntersectionDecoded(ValueHandle a, const ValueGeom& ga, ValueHandle b,
                                const ValueGeom& gb, ValueHandle near) {
  geometry::CurveSmoothLevelSet(3);
  // The result of reading near is not tested, so the origin is preset as the point from which
  // candidates are compared.
  PointF r{0, 0};
  geometry::ValuePointGet(near, r);
  PointF p;
  switch (ElementCrossingDecoded(ga, gb, r, p)) {
    case kCrossingPoint: return PointValue(p);
    // The end points are read here, when no crossing was found, and not for the ordinary case.
    case kCrossingEnds: return SharedEnd(a, nullptr, b, nullptr, p) ? PointValue(p) : ValueEmpty();
    case kCrossingValues: return ValuesCrossing(a, ga, b, gb, near);
    default: return ValueEmpty();
  }
}

}  // namespace

// Works on decoded geometry alone and tells the caller what is left to do. p holds an answer for
// kCrossingPoint; for the other codes the caller must find it from the values or give up.
int16_t ElementCrossingDecoded(const ValueGeom& ga, const ValueGeom& gb, PointF near, PointF& p) {
  geometry::CurveSmoothLevelSet(3);
  PointF barA[3], barB[3];
  const Shape sa = ShapeOf(ga, near, barA), sb = ShapeOf(gb, near, barB);
  auto known = [](int16_t k) { return (k >= 1 && k <= 8) || IsOutline(k); };
  if (!known(sa.kind) || !known(sb.kind)) return kCrossingNone;
  // The operands are not treated alike: a known first kind that is not line-like goes to the value
  // rules, a second one only if it is an outline or a point. Exchanging them can change the
  // answer. Marks have already become lines here.
  if (!LineLike(sa.kind)) return kCrossingValues;
  if (!LineLike(sb.kind))
    return IsOutline(sb.kind) || sb.kind == kValuePoint ? kCrossingValues : kCrossingNone;

  PointF found[geometry::kCurveIntersectMax];
  int count = 0;
  PointF p1, p2;
  if (sa.kind == kValueLine && sb.kind == kValueLine) {
    if (LinesCross(LineRecFromGeom(sa.points), LineRecFromGeom(sb.points), p1)) found[count++] = p1;
  } else if (sa.kind == kValueCurve) {
    CurveCrossings(sa, sb, found, count);
  } else if (sb.kind == kValueCurve) {
    CurveCrossings(sb, sa, found, count);
  } else if (sa.kind == kValueArc && sb.kind == kValueArc) {
    PairCrossings(geometry::CircleCircleIntersect(ArcRecFromGeom(sa.points),
                                                  ArcRecFromGeom(sb.points), p1, p2),
                  p1, p2, found, count);
  } else {
    // LineRecCircleIntersect takes the line first, whichever operand it was.
    const Shape& line = sa.kind == kValueLine ? sa : sb;
    const Shape& arc = sa.kind == kValueLine ? sb : sa;
    PairCrossings(geometry::LineRecCircleIntersect(LineRecFromGeom(line.points),
                                                   ArcRecFromGeom(arc.points), p1, p2),
                  p1, p2, found, count);
  }
  if (count == 0) return kCrossingEnds;
  // A later candidate at the same distance replaces an earlier one.
  int best = 0;
  for (int k = 1; k < count; ++k)
    if (geometry::PointDistance(found[k], near) <= geometry::PointDistance(found[best], near))
      best = k;
  p = found[best];
  return kCrossingPoint;
}

// Same decisions as IntersectionDecoded, but with plain coordinates, so a point value is made only
// for the outline and point rules. Either ends pointer may be null; those ends are then read from
// the value.
bool ElementIntersectionPointDecoded(ValueHandle a, const ValueGeom& ga, const PointF* aEnds,
                                     ValueHandle b, const ValueGeom& gb, const PointF* bEnds,
                                     PointF near, PointF& p) {
  switch (ElementCrossingDecoded(ga, gb, near, p)) {
    case kCrossingPoint: return true;
    case kCrossingEnds: return SharedEnd(a, aEnds, b, bEnds, p);
    case kCrossingValues:
      return geometry::ValuePointGet(
          ValuesCrossing(a, ga, b, gb, geometry::PointValueMake(near.x, near.y)), p);
    default: return false;
  }
}

ValueHandle ElementIntersectionPick(ValueHandle a, ValueHandle b, ValueHandle near) {
  // Both are decoded once, for their kinds and for the crossing: the end
  // points read on the way write no part of them.
  const ValueGeomLease leaseA(a), leaseB(b);
  const ValueGeom &ga = *leaseA, &gb = *leaseB;
  if (LineLike(ga.kind) && LineLike(gb.kind)) {
    ValueHandle ends[4];
    PointF coords[4];
    geometry::ValueEndPoints(a, ends[0], ends[1], coords[0], coords[1]);
    geometry::ValueEndPoints(b, ends[2], ends[3], coords[2], coords[3]);
    // No pick point counts as distance 0 from everything.
    const float nb[2] = {ValuePointDistance(near, ends[2]), ValuePointDistance(near, ends[3])};
    const float toNear[2] = {ValuePointDistance(ends[0], near), ValuePointDistance(ends[1], near)};
    // Without a pick all these distances are 0, so the first case of PickedEnd applies and an end
    // of a touching an end of b wins over a crossing elsewhere.
    const int k = PickedEnd(coords, nb, toNear);
    // A copy, so that changing the answer cannot move the element.
    if (k >= 0) return PointValue(coords[k]);
  }
  geometry::CurveSmoothLevelSet(3);
  const ValueHandle r = IntersectionDecoded(a, ga, b, gb, near);
  if (ValueIsEmpty(r)) return ValueEmpty();
  // A crossing exactly 20 away still counts, and without a pick the distance is not limited. A
  // shared end chosen above has already returned and skips this test.
  if (!ValueIsEmpty(near) && ValuePointDistance(r, near) > kPickReach) return ValueEmpty();
  return r;
}

LineEnds LineEndsOfRecord(const LineRec& made) {
  LineEnds l;
  l.ends[0] = PointF{made.x, made.y};
  l.ends[1] = LineRecPointAt(made, l.ends[0], made.length);
  // The record is made again from the two ends, so that direction and length agree with the
  // rounded end coordinates.
  LineRecMake(l.ends[0], l.ends[1], l.rec);
  return l;
}

bool LineIntersectionPick(const LineEnds& a, const LineEnds& b, PointF near, PointF& p) {
  geometry::CurveSmoothLevelSet(3);
  const PointF ends[4] = {a.ends[0], a.ends[1], b.ends[0], b.ends[1]};
  const float nb[2] = {PointDistance(near, ends[2]), PointDistance(near, ends[3])};
  const float toNear[2] = {PointDistance(ends[0], near), PointDistance(ends[1], near)};
  const int k = PickedEnd(ends, nb, toNear);
  if (k >= 0) {
    p = ends[k];
    return true;
  }
  // The shared end is tried after the crossing fails, as for values, so parallel lines joined end
  // to end still meet.
  if (!LinesCross(a.rec, b.rec, p) && !SharedEndOfEnds(a.ends, b.ends, p)) return false;
  // p has been written even when this is false, so callers must go by the return value.
  return PointDistance(p, near) <= kPickReach;
}

bool LineFootPoint(const LineEnds& l, PointF p, PointF& foot) {
  // The perpendicular through p as a line value would hold it, then its
  // crossing with the line.
  LineRec square = l.rec;
  // For a line from (0, 0) to (10, 0) and p at (4, 3), the perpendicular starts at (4, 3), points
  // to (0, 1) and ends at (4, 13).
  square.x = p.x;
  square.y = p.y;
  square.ux = -l.rec.uy;
  square.uy = l.rec.ux;
  geometry::CurveSmoothLevelSet(3);
  const LineEnds perpendicular = LineEndsOfRecord(square);
  // Unit directions at a right angle have a determinant of size 1, well clear of the parallel
  // limit. The foot has no reach limit, unlike LineIntersectionPick.
  return LinesCross(perpendicular.rec, l.rec, foot) ||
         SharedEndOfEnds(perpendicular.ends, l.ends, foot);
}

}  // namespace geometry
