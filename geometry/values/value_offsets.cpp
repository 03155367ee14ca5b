// Offsets of lines, arcs and curves; orientation of a list from a start
// point; small constructions on values (side point, point at an angle, line
// turned square, quadratic guide curve, point on an arc's end tangent, end
// segments of a curve).
// The side of a chain offset comes from the seam-point tests (seam_points.h),
// the neighbours that stop its free ends from the registered joint-neighbour
// finder (value_offsets.h).
#include "geometry/values/value_offsets.h"

#include <cmath>
#include <vector>

#include "geometry/outlines/chain.h"
#include "geometry/curves/curve.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "geometry/units.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_joints.h"
#include "geometry/values/value_measure.h"
#include "geometry/outlines/seam_points.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_queries.h"

namespace geometry {

namespace {

using store::ValueHandle;

// Makes offset, turned, reversed and constructed values from existing ones; a failure mostly shows
// as an empty handle. ValueOffset chooses the method by kind, and ValueChainOffset runs it over a
// chain's items before cutting the raw offsets at their corners. Curves are handled through their
// polyline expansion, whose smoothing level and last nearest segment are shared state, so the
// order of those calls matters. The helpers that reverse a value write into it, so they are handed
// values made here, not stored elements.
constexpr float kSidePointDistance = 5.0f;
// Through-points closer than this (× unit factor) to the one before share
// one expansion point: the same rule as CurveExpand.
constexpr double kExpandMerge = 0.01;
// ThroughPointPositions counts in these steps, so the value must match what CurveExpand produces
// at level 3; otherwise through-points would be shifted by segments from elsewhere on the curve.
constexpr int kExpandStep = 8;  // expansion points per through-point gap at level 3
// How far from a free end of an open chain (times the offset distance) a
// neighbour's crossing may lie and still stop the offset.
constexpr float kFreeEndReach = 5.0f;

// Side factor of a mode: 1 and -1 give 1, 2 and -2 give -1, anything else 0. Mode 0 is settled
// from the side point by the callers.
int16_t SideOfMode(int16_t mode) {
  const int m = mode < 0 ? -mode : mode;
  return m == 1 ? 1 : m == 2 ? -1 : 0;
}

ValueHandle PointValue(PointF p) { return geometry::PointValueMake(p.x, p.y); }

// Positions (0-based) of the through-points in their level-3 expansion.
std::vector<int> ThroughPointPositions(const PointF* curve, int n) {
  std::vector<int> pos(static_cast<size_t>(n), 0);
  std::vector<bool> kept(static_cast<size_t>(n), true);
  const double merge = kExpandMerge * UnitFactor();
  int keptCount = 1;
  for (int i = 1; i < n; ++i) {
    // The comparison is with the point directly before, kept or not, so a run of close points
    // collapses onto its first point even when the whole run is longer than the limit.
    kept[i] = PointDistance(curve[i - 1], curve[i]) >= merge;
    if (kept[i]) ++keptCount;
  }
  // Two kept points are expanded as a plain segment.
  const int step = (n <= 2 || keptCount == 2) ? 1 : kExpandStep;
  // Four points of which the third merges into the second give 0, 8, 8, 16; three points of which
  // two are kept give steps of 1.
  for (int i = 1; i < n; ++i) pos[i] = kept[i] ? pos[i - 1] + step : pos[i - 1];
  return pos;
}

// Moves the line through a and b parallel to itself. The shift is exactly d for a unit normal, and
// its side follows the order of a and b, so they must come in running order.
bool ShiftedSegment(PointF a, PointF b, float d, LineEq& e) {
  if (LineEqFromPoints(a, b, e) != 0) return false;
  e.c += d;
  return true;
}

// A through-point moved onto the expansion shifted by d at its position k.
PointF OffsetThroughPoint(const PointF* exp, int m, int k, PointF p, float d) {
  LineEq in, out;
  const bool hasIn = k > 0 && ShiftedSegment(exp[k - 1], exp[k], d, in);
  const bool hasOut = k + 1 < m && ShiftedSegment(exp[k], exp[k + 1], d, out);
  // The crossing of the two shifted segments keeps the distance to both: at a right angle with d =
  // 2 the point moves about 2.83. Segments that run straight on have no single crossing, so the
  // foot on the incoming one serves.
  if (hasIn && hasOut) {
    PointF x;
    if (LineEqIntersect(in, out, x) == 1) return x;
    return LineEqFoot(p, in);
  }
  // An end of the expansion has one segment and moves square to it. A segment whose points give no
  // line counts as missing, and with neither segment the point stays put.
  if (hasIn) return LineEqFoot(p, in);
  if (hasOut) return LineEqFoot(p, out);
  return p;
}

ValueHandle CurveOffset(int16_t mode, const ValueGeom& g, const float* distances,
                        ValueHandle sidePoint) {
  const int n = g.count();
  if (n < 1) return store::ValueEmpty();
  std::vector<PointF> points(g.points(), g.points() + n + 1);
  const PointF trim = points[n];
  // A zero pair means untrimmed. The expansion must cover the whole curve, because
  // ThroughPointPositions counts from the first through-point; the pair saved in trim goes back
  // unchanged at the end.
  points[n] = PointF{};
  CurveSmoothLevelSet(3);
  std::vector<PointF> exp(kCurveExpandCapacity);
  int m = 0;
  CurveExpand(points.data(), n, exp.data(), kCurveExpandCapacity, m);
  if (m < 1) return store::ValueEmpty();

  int16_t q = SideOfMode(mode);
  if (mode == 0) {
    PointF p;
    // The search also returns the side on which p lies, used as a factor on the distances; without
    // a side point the factor is 0 and nothing is shifted.
    q = ValuePointGet(sidePoint, p) ? PolylineNearestSegment(exp.data(), m, p) : 0;
  }
  const double start = q * distances[0];
  // distances[1] is read for negative modes alone, so other callers may pass a single distance.
  const double end = mode < 0 ? q * distances[1] : start;
  const std::vector<int> pos = ThroughPointPositions(points.data(), n);
  double previous = start;
  for (int t = 0; t < n; ++t) {
    // The distance changes evenly with the point's index, not with the length along the curve:
    // five points from 2 to 6 get 2, 3, 4, 5, 6.
    double d = n > 1 ? start + t * (end - start) / (n - 1) : start;
    // Merged points share one expansion position and must share the distance too, or coincident
    // points would be moved apart.
    if (t > 0 && pos[t] == pos[t - 1]) d = previous;
    previous = d;
    const int k = pos[t] < m ? pos[t] : m - 1;
    points[t] = OffsetThroughPoint(exp.data(), m, k, points[t], static_cast<float>(d));
  }
  points[n] = trim;
  return geometry::ValueFromArrays(store::kValueCurve, static_cast<int16_t>(n), points.data());
}

ValueHandle LineOffset(int16_t mode, const LineRec& l, float d, ValueHandle sidePoint) {
  PointF side;
  if (mode == 0) {
    if (!ValuePointGet(sidePoint, side)) return store::ValueEmpty();
  } else {
    const float rec[5] = {l.x, l.y, l.ux, l.uy, l.length};
    if (!ValuePointGet(
            LineSidePoint(geometry::ValueFromGeometry(store::kValueLine, rec), SideOfMode(mode)),
            side))
      return store::ValueEmpty();
  }
  LineRec out;
  LineRecOffset(false, l, side, d, PointF{}, PointF{}, out);
  const float rec[5] = {out.x, out.y, out.ux, out.uy, out.length};
  return geometry::ValueFromGeometry(store::kValueLine, rec);
}

// Turns a line or arc round in place by swapping its two end records; an arc's third record stays.
// Both are read before the first write destroys one of them.
void ExchangeFirstTwo(ValueHandle v) {
  store::ValueRecord first{}, second{};
  store::ValueRecordRead(v, 1, first.data(), 1);
  store::ValueRecordRead(v, 2, second.data(), 1);
  store::ValueRecordWrite(v, 1, second);
  store::ValueRecordWrite(v, 2, first);
}

// Reverses a free curve value in place: its point handles run the other way
// and the trim pair (s, e) becomes (L - e, L - s).
void ReverseCurveValue(ValueHandle v) {
  const int n = v.count;
  std::vector<store::ValueRecord> recs(static_cast<size_t>(n) + 1);
  for (int i = 0; i <= n; ++i) store::ValueRecordRead(v, i + 1, recs[i].data(), 1);
  for (int i = 0; i < n; ++i) store::ValueRecordWrite(v, i + 1, recs[n - 1 - i]);
  float s = 0, e = 0;
  store::ValueRecordToPoint(recs[n].data(), s, e);
  // An untrimmed curve is finished here; going on would turn its zero pair into (L, L).
  if (s == 0.0f && e == 0.0f) return;
  // ValueLength has to measure the whole curve, so the trim is cleared before the call. With L =
  // 10, the pair (2, 7) becomes (3, 8).
  store::ValueRecordWrite(v, n + 1, store::ValueRecordFromPoint(0.0f, 0.0f));
  const float length = ValueLength(v);
  store::ValueRecordWrite(v, n + 1, store::ValueRecordFromPoint(length - e, length - s));
}

// The corner at a free end of an open chain: the offset stops where it
// meets an element that already ends there (a seam line, a neighbouring
// edge), taking the last of them in turn order whose crossing lies on it
// within 5 x d of the end; with none, at the foot of the end on the offset.
ValueHandle FreeEndCorner(ValueHandle item, ValueHandle offset, PointF end, int16_t n,
                          float distance) {
  const ValueHandle endValue = PointValue(end);
  ValueHandle corner = store::ValueEmpty();
  const ValueHandle neighbours = JointNeighboursSort(item, endValue, n);
  const int count = store::ValueIsEmpty(neighbours) ? 0 : store::ValueCount(neighbours);
  for (int i = 1; i <= count; ++i) {
    const ValueHandle other = store::ValueListItems(neighbours, i, i);
    const ValueHandle crossing = geometry::ElementIntersection(other, offset, endValue);
    PointF at;
    if (!ValuePointGet(crossing, at) || SeamPointOnElement(other, crossing) != 1) continue;
    if (PointDistance(at, end) > kFreeEndReach * std::fabs(distance)) continue;
    // There is no break: a later neighbour replaces an earlier one, so the order from
    // JointNeighboursSort decides which one stops the offset.
    corner = crossing;
  }
  if (store::ValueIsEmpty(corner)) corner = geometry::ElementFootPoint(offset, endValue, endValue);
  return corner;
}

}  // namespace

ValueHandle LineSidePoint(ValueHandle line, int16_t side) {
  const ValueGeom g = ValueGeomGet(line);
  if (g.kind != store::kValueLine) return store::ValueEmpty();
  const LineRec l = g.line();
  if (side != 1 && side != -1) return geometry::PointValueMake(l.x, l.y);
  // (-uy, ux) is the left normal, so a line from (0, 0) towards (1, 0) gives (0, 5) for side 1 and
  // (0, -5) for side -1.
  const double k = kSidePointDistance * side;
  return geometry::PointValueMake(static_cast<float>(l.x - k * l.uy),
                                  static_cast<float>(l.y + k * l.ux));
}

ValueHandle ValueOffset(int16_t mode, ValueHandle v, const float* distances,
                        ValueHandle sidePoint) {
  ValueGeom g = ValueGeomGet(v);
  switch (g.kind) {
    case store::kValueLine: return LineOffset(mode, g.line(), distances[0], sidePoint);
    case store::kValueNotchMark: {
      LineRec l;
      LineRecMake(g.point(0), g.point(1), l);
      return LineOffset(mode, l, distances[0], sidePoint);
    }
    case store::kValueArc: {
      ArcRec a = g.arc();
      const ValueHandle centre = geometry::PointValueMake(a.cx, a.cy);
      const int16_t centreSide = ValuePointSide(v, centre);
      const int16_t wanted = mode == 0 ? ValuePointSide(v, sidePoint) : SideOfMode(mode);
      float d = distances[0];
      // Moving towards the centre shrinks the radius, away from it enlarges it: radius 10 and
      // distance 3 give 7 or 13.
      if (centreSide == wanted) d = -d;
      a.radius += d;
      const float rec[5] = {a.cx, a.cy, a.radius, a.start, a.end};
      const ValueHandle result = geometry::ValueFromGeometry(store::kValueArc, rec);
      // The arc is rebuilt from centre, radius and angles, which do not tell its running
      // direction. For an original of orientation -1 the ends are exchanged so that the offset
      // runs the same way.
      if (result.kind == store::kValueArc && ArcValueOrientation(v) == -1) ExchangeFirstTwo(result);
      return result;
    }
    case store::kValueCurve: return CurveOffset(mode, g, distances, sidePoint);
    default: return store::ValueEmpty();
  }
}

ValueHandle ValueChainOffset(ValueHandle chain, ValueHandle sidePoint, float distance) {
  const int n = store::ValueCount(chain);
  if (n == 0) return store::ValueEmpty();
  std::vector<ValueHandle> items;
  bool notch = false;
  for (int i = 1; i <= n; ++i) {
    ValueHandle item = ValueResolve(store::ValueListItems(chain, i, i));
    if (item.kind == store::kValueArc) {
      ValueHandle curve;
      if (ChainEqualDivide(item, 10, curve) == 0) item = curve;
    }
    notch = notch || item.kind == store::kValueNotchMark;
    items.push_back(item);
  }
  const ValueHandle run = ValueListFromRecords(items.data(), n);
  ValueHandle sv, ev;
  if (DesignChainEnds(run, sidePoint, sv, ev) != 0) return store::ValueEmpty();
  PointF s, e;
  ValuePointGet(sv, s);
  ValuePointGet(ev, e);
  int16_t t = SeamPointSide(items[0], sidePoint);
  if (t == 0) return store::ValueEmpty();
  {
    ValueHandle a, b;
    PointF first, last;
    ValueEndPoints(items[0], a, b, first, last);
    // The side was found for the first item's own direction. If that item does not begin at the
    // chain's start it runs against the chain, and left and right change places.
    if (PointDistance(first, s) > 0.001f) t = static_cast<int16_t>(-t);
  }
  const int16_t mode = t == -1 ? 2 : 1;
  const int16_t against = mode == 1 ? 2 : 1;
  const float distances[2] = {distance, distance};
  std::vector<ValueHandle> offsets;
  std::vector<PointF> joints;  // the chain's joint after each item
  PointF running = s;
  for (const ValueHandle& item : items) {
    ValueHandle a, b;
    PointF first, last;
    ValueEndPoints(item, a, b, first, last);
    // Items may run either way. With the chain at (10, 0), an item from (20, 0) to (10, 0) runs
    // against it, so it takes the opposite mode and the chain goes on at (20, 0).
    const bool along = PointDistance(first, running) < PointDistance(last, running);
    offsets.push_back(ValueOffset(along ? mode : against, item, distances, sidePoint));
    running = along ? last : first;
    joints.push_back(running);
  }
  if (notch) return ValueListFromRecords(offsets.data(), n);
  const ValueHandle sValue = PointValue(s);
  ValueHandle startCorner, endCorner;
  if (PointDistance(s, e) < 0.001f * UnitFactor()) {
    startCorner = geometry::ElementIntersection(offsets.front(), offsets.back(), sValue);
    if (store::ValueIsEmpty(startCorner))
      startCorner = geometry::ElementFootPoint(offsets.front(), sValue, sValue);
    endCorner = startCorner;
  } else {
    // The neighbour search gets the chain's own items, not the resolved copies or divided curves.
    // The sign of the turn order differs between the two ends and flips with the side.
    startCorner = FreeEndCorner(store::ValueListItems(chain, 1, 1), offsets.front(), s,
                                t == 1 ? 99 : -99, distance);
    endCorner = FreeEndCorner(store::ValueListItems(chain, n, n), offsets.back(), e,
                              t == 1 ? -99 : 99, distance);
  }
  std::vector<ValueHandle> parts;
  ValueHandle corner = startCorner;
  for (int i = 0; i < n; ++i) {
    ValueHandle k;
    if (i == n - 1) {
      k = endCorner;
    } else {
      const ValueHandle joint = PointValue(joints[i]);
      k = geometry::ElementIntersection(offsets[i], offsets[i + 1], joint);
      PointF kp;
      // Nearly parallel offsets can cross far away. With distance 10, a crossing more than 100
      // from the joint is replaced by the foot of the joint on this offset.
      if (!ValuePointGet(k, kp) || PointDistance(kp, joints[i]) > 10.0f * std::fabs(distance))
        k = geometry::ElementFootPoint(offsets[i], joint, joint);
    }
    // A corner that came from the previous item's foot need not lie on this offset, so both cut
    // points are first projected onto it.
    const ValueHandle from = geometry::ElementFootPoint(offsets[i], corner, corner);
    const ValueHandle to = geometry::ElementFootPoint(offsets[i], k, k);
    const ValueHandle part = ValuePartBetween(offsets[i], from, from, to, to);
    // An item that cannot be cut stays whole, so the result keeps n entries in chain order.
    parts.push_back(store::ValueIsEmpty(part) ? offsets[i] : part);
    corner = k;
  }
  return ValueListFromRecords(parts.data(), n);
}

ValueHandle ValueListOrientFrom(ValueHandle list, ValueHandle start) {
  PointF current;
  ValuePointGet(ValueResolve(start), current);
  std::vector<ValueHandle> oriented;
  const int n = store::ValueCount(list);
  for (int i = 1; i <= n; ++i) {
    // The reversal below writes into the value, so it works on a resolved copy. A skipped kind
    // leaves the current point alone, and the next item is joined to the last one kept.
    const ValueHandle copy = ValueResolve(store::ValueListItems(list, i, i));
    if (copy.kind != store::kValueLine && copy.kind != store::kValueArc &&
        copy.kind != store::kValueCurve)
      continue;
    ValueHandle sv, ev;
    PointF s, e;
    ValueEndPoints(copy, sv, ev, s, e);
    if (PointDistance(s, current) > PointDistance(e, current)) {
      if (copy.kind == store::kValueCurve)
        ReverseCurveValue(copy);
      else
        ExchangeFirstTwo(copy);
      ValueEndPoints(copy, sv, ev, s, e);
    }
    current = e;
    oriented.push_back(copy);
  }
  return ValueListFromRecords(oriented.data(), static_cast<int>(oriented.size()));
}

int16_t ArcChordNormalPoint(int16_t k, ValueHandle arc, float distance, ValueHandle& pointK,
                            ValueHandle& result) {
  pointK = result = store::ValueEmpty();
  const ValueHandle item = store::ValueListItems(arc, 1, 1);
  if (item.kind != store::kValueArc || (k != 1 && k != 2)) return 0;
  pointK = ValueHeldHandle(item, k);
  PointF pk, m, third;
  // ElementMidPoint gives the centre for an arc, so pk to m is a radius and a quarter turn from it
  // is the tangent.
  if (!ValuePointGet(pointK, pk) || !ValuePointGet(geometry::ElementMidPoint(arc), m) ||
      !ValuePointGet(ValueHeldHandle(item, 3), third))
    return 0;
  LineRec l;
  LineRecMake(pk, m, l);
  float angle = 0;
  PointAngleDeg(pk, m, angle);
  // Turned away from the arc: to the left when the arc's third point lies right.
  angle += LineRecPointSide(l, third) < 0 ? 90.0f : -90.0f;
  // With centre (0, 0), pk (10, 0) and third point (7, 7), the radius points to 180 degrees with
  // the third point on its right, so the angle becomes 270 and the result lies below pk.
  result = PointValue(PointPolar(pk, distance, angle));
  return 0;
}

int16_t CurveEndSegmentLines(ValueHandle curve, ValueHandle& first, ValueHandle& last) {
  first = last = store::ValueEmpty();
  const ValueGeom g = ValueGeomGet(curve);
  if (g.kind != store::kValueCurve) return 0;
  std::vector<PointF> exp(kCurveExpandCapacity);
  int m = 0;
  CurveExpand(g.points(), g.count(), exp.data(), kCurveExpandCapacity, m);
  if (m < 2) return 0;
  first = geometry::LineValueFromCoords(exp[0].x, exp[0].y, exp[1].x, exp[1].y);
  last = geometry::LineValueFromCoords(exp[m - 2].x, exp[m - 2].y, exp[m - 1].x, exp[m - 1].y);
  return 0;
}

ValueHandle QuadCurveValueMake(int16_t n, ValueHandle p0, ValueHandle p1, ValueHandle p2) {
  PointF a, b, c;
  if (n < 2 || n > kCurveMaxThroughPoints || !ValuePointGet(p0, a) || !ValuePointGet(p1, b) ||
      !ValuePointGet(p2, c))
    return store::ValueEmpty();
  std::vector<ValueHandle> handles{p0};
  for (int i = 1; i <= n - 2; ++i) {
    const double s = static_cast<double>(i) / (n - 1);
    // The sum is a at s = 0 and c at s = 1; b sets the starting direction and is generally not
    // passed through. For (0, 0), (10, 0), (10, 10) the point at s = 0.5 is (5, 2.5).
    const double x =
        a.x + s * (static_cast<double>(b.x) - a.x) + s * s * (static_cast<double>(c.x) - b.x);
    const double y =
        a.y + s * (static_cast<double>(b.y) - a.y) + s * s * (static_cast<double>(c.y) - b.y);
    handles.push_back(geometry::PointValueMake(static_cast<float>(x), static_cast<float>(y)));
  }
  handles.push_back(p2);
  return geometry::CurveValueFromList(
      ValueListFromRecords(handles.data(), static_cast<int>(handles.size())));
}

ValueHandle LineValueTurn90(ValueHandle line, int16_t direction) {
  const ValueGeom g = ValueGeomGet(line);
  if (g.kind != store::kValueLine || (direction != 1 && direction != -1))
    return store::ValueEmpty();
  LineRec l = g.line();
  // Saved because l.ux is overwritten before l.uy is computed from it. (1, 0) becomes (0, 1) or
  // (0, -1).
  const float ux = l.ux;
  if (direction == 1) {
    l.ux = -l.uy;
    l.uy = ux;
  } else {
    l.ux = l.uy;
    l.uy = -ux;
  }
  const float rec[5] = {l.x, l.y, l.ux, l.uy, l.length};
  return geometry::ValueFromGeometry(store::kValueLine, rec);
}

ValueHandle PointAtAngle(int16_t type, float angle, ValueHandle element, ValueHandle p,
                         float distance, ValueHandle q) {
  if (type == 1) angle = 90.0f;
  if (type == 2) angle = 0.0f;
  PointF pp, pq;
  if (!ValuePointGet(p, pp) || !ValuePointGet(q, pq)) return store::ValueEmpty();
  const ValueGeom g = ValueGeomGet(element);
  PointF from = pp, to;
  switch (g.kind) {
    case store::kValueLine: {
      const LineRec l = g.line();
      from = PointF{l.x, l.y};
      to = LineRecPointAt(l, from, 1.0f);
      break;
    }
    case store::kValueArc: to = PointRotateAbout(pp, 90.0f, PointF{g.arc().cx, g.arc().cy}); break;
    case store::kValueCurve: {
      CurveSmoothLevelSet(3);
      std::vector<PointF> exp(kCurveExpandCapacity);
      int m = 0;
      CurveExpand(g.points(), g.count(), exp.data(), kCurveExpandCapacity, m);
      PolylineNearestSegment(exp.data(), m, pp);
      // NearestSegmentEnds refers to the search just made, so no other search may come between.
      from = NearestSegmentEnds()[0];
      to = NearestSegmentEnds()[1];
      break;
    }
    default: return store::ValueEmpty();
  }
  float ae = 0, aq = 0;
  PointAngleDeg(from, to, ae);
  if (PointAngleDeg(pp, pq, aq) != 0) return store::ValueEmpty();
  float diff = aq - ae;
  if (diff < 0) diff += 360.0f;
  if (type < 2) {
    // Above 180 degrees Q lies to the right, and the square turns that way: an element at 30 and Q
    // at 300 give diff 270 and, for type 1, direction 300.
    if (diff > 180.0f) angle = 270.0f;
  } else if (diff >= 90.0f && diff <= 270.0f) {
    // With Q behind, the element's direction is reversed so that the angle counts from the sense
    // facing Q: 30 and 200 give diff 170, and type 2 goes to 210.
    ae += 180.0f;
  }
  float direction = ae + angle;
  if (direction < 0) direction += 360.0f;
  if (direction > 360.0f) direction -= 360.0f;
  return PointValue(PointPolar(pp, distance, direction));
}

}  // namespace geometry
