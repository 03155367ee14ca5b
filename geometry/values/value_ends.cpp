// End points, extents, sides and sense of values; tangent lines between
// points, circles and curves; list values from raw handles; the refresh of
// stored curves.
// ElementPointAlong and ValuePickPoint (value_queries.h) let a picked line
// take part in a tangent.
#include "geometry/values/value_ends.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/curves/curve.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_geom_lease.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_offsets.h"
#include "store/elements/element_ops.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_queries.h"

namespace geometry {

namespace {

using store::ValueHandle;

constexpr double kPiApprox =
    3.141593;  // as these constructions have always turned arc cosines into degrees
// Without the widening, a level or upright line would have a box of no height or width, and
// rounding alone could put a point outside it. A line from (0, 0) to (10, 0) takes y from -0.2 to
// 0.2.
constexpr float kLineBoxWiden = 0.2f;
constexpr float kFullCircleNudge = 0.1f;
constexpr float kTrimZero = 0.0001f;
constexpr float kOrientationDeg = 0.01f;
constexpr float kTangentDirDeg = 0.01f;
constexpr float kTangentTurnDeg = 90.0f;
constexpr int kTangentCandidatesMax = 50;

double AngleOf(PointF a, PointF b) {
  float angle = 0;
  PointAngleDeg(a, b, angle);
  return angle;
}

// Into (-180, 180].
double Fold180(double a) {
  while (a > 180.0) a -= 360.0;
  while (a <= -180.0) a += 360.0;
  return a;
}

// False when the expansion gives fewer than two points. The buffer must have room for
// kCurveExpandCapacity points.
bool Expand(const ValueGeom& g, PointF* buffer, int& m) {
  CurveSmoothLevelSet(3);
  m = 0;
  CurveExpand(g.points(), g.count(), buffer, kCurveExpandCapacity, m);
  return m >= 2;
}

}  // namespace

// A line or arc hands back the point handles it holds, so the caller gets the stored points
// themselves. Any other item, an element reference to a line included, is decoded and gets two
// newly made point values.
int16_t ValueEndPoints(ValueHandle v, ValueHandle& startValue, ValueHandle& endValue, PointF& start,
                       PointF& end) {
  CurveSmoothLevelSet(3);
  const ValueHandle item = store::ValueListItems(v, 1, 1);
  if (item.kind == store::kValueLine || item.kind == store::kValueArc) {
    startValue = ValueHeldHandle(item, 1);
    endValue = ValueHeldHandle(item, 2);
    ValuePointGet(startValue, start);
    ValuePointGet(endValue, end);
    return 0;
  }
  ValueGeomEnds(*ValueGeomLease(item), start, end);
  startValue = geometry::PointValueMake(start.x, start.y);
  endValue = geometry::PointValueMake(end.x, end.y);
  return 0;
}

// A curve is expanded into the primary buffer, so points a caller still has there are overwritten.
// If the expansion gives no points, both ends stay at (0, 0).
void ValueGeomEnds(const ValueGeom& g, PointF& start, PointF& end) {
  CurveSmoothLevelSet(3);
  start = end = PointF{};
  switch (g.kind) {
    case store::kValueCurve: {
      PointF* buffer = CurveExpandPrimary();
      int m = 0;
      CurveExpand(g.points(), g.count(), buffer, kCurveExpandCapacity, m);
      if (m >= 1) {
        start = buffer[0];
        end = buffer[m - 1];
      }
      break;
    }
    case store::kValueNotchMark:
      start = g.point(0);
      end = g.point(1);
      break;
    case store::kValueLine:
    case store::kValueArc: GeomRecEnds(g.kind, g.points(), start, end); break;
    default: start = end = g.point(0); break;
  }
}

// Answers 1 or 0, and 0 also when the point cannot be read or the kind has no test here. For a
// line only the widened box counts: (0, 10) passes for the line from (0, 0) to (10, 10), so the
// caller must already know that the point lies on the line.
int16_t ValuePointWithinExtent(ValueHandle point, ValueHandle v) {
  PointF p;
  if (!ValuePointGet(point, p)) return 0;
  ValueGeom g = ValueGeomGet(v);
  ValueHandle sv, ev;
  PointF s, e;
  ValueEndPoints(v, sv, ev, s, e);
  switch (g.kind) {
    case store::kValueLine: {
      const float x0 = std::min(s.x, e.x) - kLineBoxWiden, x1 = std::max(s.x, e.x) + kLineBoxWiden;
      const float y0 = std::min(s.y, e.y) - kLineBoxWiden, y1 = std::max(s.y, e.y) + kLineBoxWiden;
      return (p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1) ? 1 : 0;
    }
    case store::kValueArc: {
      ArcRec a = g.arc();
      // Equal angles mean a full circle, and moving the start by a tenth of a degree keeps them
      // from being read as an arc with no sweep.
      if (a.start == a.end) a.start += kFullCircleNudge;
      return ArcRecPointTest(a, p) == 0 ? 1 : 0;
    }
    case store::kValueCurve: {
      int16_t result = 1;
      ValueHandle firstSeg, lastSeg;
      CurveEndSegmentLines(v, firstSeg, lastSeg);
      const int n = g.count();
      // The two trims sit behind the n points as lengths along the curve. They are kept aside and
      // zeroed in this local copy, so that the point's length t and the total length are both
      // measured on the untrimmed curve; v itself does not change.
      const float ts = g.coords[2 * n], te = g.coords[2 * n + 1];
      g.coords[2 * n] = g.coords[2 * n + 1] = 0.0f;
      float t = 0.0f;
      PointF at = p;
      CurveMeasure(kMeasureLengthsOf, g.points(), n, p, &t, 1, &at);
      const ValueHandle untrimmed =
          geometry::ValueFromArrays(store::kValueCurve, static_cast<int16_t>(n), g.points());
      const float length = ValueLength(untrimmed);
      // On the line of an end segment beyond its ends, on the side of the curve's end.
      auto beyond = [&](ValueHandle seg, bool nearStart) {
        if (ValuePointAlongTest(seg, point) != 2) return false;
        ValueHandle a, b;
        PointF pa, pb;
        ValueEndPoints(seg, a, b, pa, pb);
        const float da = PointDistance(p, pa), db = PointDistance(p, pb);
        return nearStart ? da < db : db < da;
      };
      // A start trim decides by length: with ts = 5, a point at t = 4 is out. Without one there is
      // no length to compare with, so the first segment's line decides.
      if (std::fabs(ts) >= kTrimZero) {
        if (t + kTrimZero < ts) result = 0;
      } else if (beyond(firstSeg, true)) {
        result = 0;
      }
      // A trim of about zero, or one that reaches the full length, cuts nothing off, and the last
      // segment's line decides. Otherwise, on a curve of length 10 with te = 8, a point at t = 9
      // is out.
      if (std::fabs(te) < kTrimZero || te >= length) {
        if (beyond(lastSeg, false)) result = 0;
      } else if (te > 0.0f && te < length && t > te) {
        result = 0;
      }
      return result;
    }
    default: return 0;
  }
}

// 1 when the arc's stored first point lies at the decoded start angle, -1 when it does not and the
// arc therefore runs the other way, 0 when v is not an arc. For an element reference the first
// point is computed from the start angle itself, as there are no held points to compare.
int16_t ArcValueOrientation(ValueHandle v) {
  const ValueGeom g = ValueGeomGet(v);
  if (g.kind != store::kValueArc) return 0;
  const ArcRec a = g.arc();
  const ValueHandle item = store::ValueListItems(v, 1, 1);
  PointF first = PointPolar(PointF{a.cx, a.cy}, a.radius, a.start);
  if (item.kind == store::kValueArc) ValuePointGet(ValueHeldHandle(item, 1), first);
  const double angle = AngleOf(PointF{a.cx, a.cy}, first);
  // Angles on either side of the zero direction differ by nearly a full turn: 0.001 against a
  // start of 359.999 matches only after 360 is added, which leaves 0.002.
  for (double shift : {0.0, 360.0, -360.0})
    if (std::fabs(angle + shift - a.start) < kOrientationDeg) return 1;
  return -1;
}

// The side depends on the sense of the value: an arc's result is multiplied by its orientation, so
// the same circle run the other way gives the opposite sign. A curve is judged by the direction of
// its first two points alone. 0 means an unreadable point or another kind.
int16_t ValuePointSide(ValueHandle v, ValueHandle point) {
  PointF p;
  if (!ValuePointGet(point, p)) return 0;
  const ValueGeom g = ValueGeomGet(v);
  PointF a, b;
  switch (g.kind) {
    case store::kValueArc:
      return static_cast<int16_t>(CirclePointSide(g.arc(), p) * ArcValueOrientation(v));
    case store::kValueLine: {
      const LineRec l = g.line();
      a = PointF{l.x, l.y};
      // Only the direction matters, so a point one unit along the line serves as the second one.
      b = LineRecPointAt(l, a, 1.0f);
      break;
    }
    case store::kValueCurve:
      a = g.point(0);
      b = g.point(1);
      break;
    default: return 0;
  }
  const ValueHandle pa = geometry::PointValueMake(a.x, a.y);
  const ValueHandle pb = geometry::PointValueMake(b.x, b.y);
  float angle = ValueAngleMeasure(1, pa, pb, point, 0.0f);
  angle = AngleNormalize360(angle);
  // A point straight ahead or straight behind, at exactly 0 or 180, counts as side 1.
  return angle > 180.0f ? -1 : 1;
}

// The count is stored as an int16_t, hence the limit of 32767; a count outside the range gives the
// empty value.
ValueHandle ValueListFromRecords(const ValueHandle* handles, int n) {
  if (n < 0 || n > 32767) return store::ValueEmpty();
  std::vector<uint8_t> recs;
  for (int k = 0; k < n; ++k) {
    const store::ValueRecord r = store::ValueRecordFromHandle(handles[k]);
    recs.insert(recs.end(), r.begin(), r.end());
  }
  return store::ValueAppend(store::kValueList, 0, static_cast<int16_t>(n), recs.data(), n);
}

// ---- tangents ---------------------------------------------------------------

int16_t TangentPointCircle(PointF p, const ArcRec& circle, PointF pick, PointF& touch) {
  // Returns 1 and leaves touch alone when p is on or inside the circle. Of the two touch points
  // the one nearer the pick is taken.
  const PointF centre{circle.cx, circle.cy};
  const double d = PointDistance(p, centre);
  if (d <= circle.radius) return 1;
  // Centre, touch point and p form a right triangle, so the cosine of phi is radius over distance.
  // With radius 5 and distance 10, phi is 60, and the touch points lie 60 degrees to either side
  // of the direction to p.
  const double phi = std::acos(circle.radius / d) * 180.0 / kPiApprox;
  const double beta = AngleOf(centre, p);
  const PointF c1 = PointPolar(centre, circle.radius, static_cast<float>(beta + phi));
  const PointF c2 = PointPolar(centre, circle.radius, static_cast<float>(beta - phi));
  touch = PointDistance(c1, pick) >= PointDistance(c2, pick) ? c2 : c1;
  return 0;
}

// The picks choose the tangent: both on one side of the line through the centres give an outer
// tangent, otherwise one that crosses between the circles.
int16_t TangentCircleCircle(const ArcRec& c1, PointF pick1, const ArcRec& c2, PointF pick2,
                            PointF& t1, PointF& t2) {
  const PointF m1{c1.cx, c1.cy}, m2{c2.cx, c2.cy};
  const double d = PointDistance(m1, m2);
  LineEq e;
  if (LineEqFromPoints(m1, m2, e) != 0) return 1;
  const double s1 = LineEqSignedDistance(pick1, e), s2 = LineEqSignedDistance(pick2, e);
  if (s1 * s2 > 0) {
    // The radii to an outer tangent are parallel, so one angle serves both circles. Radii 5 and 3
    // at distance 4 give b = 0.5 and phi = 60. From 1 upward one circle lies within the other and
    // there is no such line.
    const double b = (static_cast<double>(c1.radius) - c2.radius) / d;
    if (std::fabs(b) >= 1.0) return 1;
    double phi = std::acos(b) * 180.0 / kPiApprox;
    if (s1 < 0) phi = -phi;
    const float angle = static_cast<float>(AngleOf(m1, m2) + phi);
    t1 = PointPolar(m1, c1.radius, angle);
    t2 = PointPolar(m2, c2.radius, angle);
    return 0;
  }
  if (static_cast<double>(c1.radius) + c2.radius >= d) return 1;
  // The crossing tangents meet on the centre line, which they divide in the ratio of the radii:
  // radii 2 and 4 at distance 12 put x 4 from the first centre and 8 from the second.
  const PointF x =
      LineEqPointAlong(m1, e, static_cast<float>(c1.radius * d / (c1.radius + c2.radius)));
  if (TangentPointCircle(x, c1, pick1, t1) != 0) return 1;
  return TangentPointCircle(x, c2, pick2, t2);
}

// Looks for the curve points where the line from p touches without crossing, and takes the one
// nearest the pick. Only inner points qualify, since each needs a segment before and after it;
// fewer than three points give 1. The index handed back counts from 1.
int16_t CurveTangentFromPoint(PointF p, const PointF* curve, int m, PointF pick, PointF& touch,
                              int& index) {
  int candidates[kTangentCandidatesMax];
  int found = 0;
  for (int q = 1; q + 1 < m && found < kTangentCandidatesMax; ++q) {
    const double a1 = AngleOf(curve[q - 1], curve[q]);
    const double a2 = AngleOf(curve[q], curve[q + 1]);
    const double ap = AngleOf(p, curve[q]);
    // r and t are the turns from the segments before and after to the line from p. A line has no
    // sense, so both are shifted by the same half turn when r reaches 90: r = 170 and t = 175
    // become -10 and -5.
    double r = Fold180(ap - a1), t = Fold180(ap - a2);
    if (r >= kTangentTurnDeg) {
      r -= 180.0;
      t -= 180.0;
    } else if (r <= -kTangentTurnDeg) {
      r += 180.0;
      t += 180.0;
    }
    t = Fold180(t);
    // The line touches when it lies between the two segment directions. With segments at 0 and 20,
    // a line at 10 gives 10 and -10 and is kept; one at 30 gives 30 and 10, the same sign, and is
    // rejected. A line along either segment is kept at once.
    const bool rejected = std::fabs(r) >= kTangentDirDeg && std::fabs(t) >= kTangentDirDeg &&
                          (r * t > kTangentDirDeg || std::fabs(t - r) > kTangentTurnDeg);
    if (!rejected) candidates[found++] = q;
  }
  if (found == 0) return 1;
  double best = 9999.9;
  int chosen = candidates[0];
  for (int k = 0; k < found; ++k) {
    const double d = PointDistance(curve[candidates[k]], pick);
    if (d < best) {
      best = d;
      chosen = candidates[k];
    }
  }
  touch = curve[chosen];
  index = chosen + 1;
  return 0;
}

// Each inner curve point is joined to the circle by a tangent, and from that touch point a tangent
// is sought back to the curve. The first point that the way back reaches again is the answer;
// points on or inside the circle are passed over.
int16_t TangentCircleCurve(const ArcRec& circle, PointF pickCircle, const PointF* curve, int m,
                           PointF pickCurve, PointF& onCircle, PointF& onCurve) {
  for (int q = 1; q + 1 < m; ++q) {
    PointF t;
    if (TangentPointCircle(curve[q], circle, pickCircle, t) != 0) continue;
    PointF back;
    int index = 0;
    if (CurveTangentFromPoint(t, curve, m, pickCurve, back, index) != 0) continue;
    // The index counts from 1 and q from 0, so q = 4 is matched by index 5.
    if (index == q + 1) {
      onCircle = t;
      onCurve = curve[q];
      return 0;
    }
  }
  return 1;
}

// The same there-and-back search between two curves. Each inner point of the first can cost a walk
// over both curves, and the touch point on the second curve is the first output.
int16_t TangentCurveCurve(const PointF* curve1, int m1, PointF pick1, const PointF* curve2, int m2,
                          PointF pick2, PointF& onSecond, PointF& onFirst) {
  for (int q = 1; q + 1 < m1; ++q) {
    PointF r;
    int j = 0;
    if (CurveTangentFromPoint(curve1[q], curve2, m2, pick2, r, j) != 0) continue;
    PointF back;
    int index = 0;
    if (CurveTangentFromPoint(r, curve1, m1, pick1, back, index) != 0) continue;
    if (index == q + 1) {
      onSecond = r;
      onFirst = curve1[q];
      return 0;
    }
  }
  return 1;
}

// The line runs from a to b, an order set by the kinds and not by the arguments: from the touch
// point to a given point, from circle to curve, and for two curves from the second to the first.
// Two points match no case and give the empty value.
ValueHandle TangentLineValueMake(ValueHandle v1, ValueHandle pick1, ValueHandle v2,
                                 ValueHandle pick2) {
  CurveSmoothLevelSet(3);
  ValueGeom g1 = ValueGeomGet(v1), g2 = ValueGeomGet(v2);
  // A picked line takes part as its point where it was picked.
  auto asPoint = [](ValueHandle v, ValueGeom& g) {
    if (g.kind != store::kValueLine) return;
    const ValueHandle p = geometry::ElementPointAlong(v, 0.0f, geometry::ValuePickPoint(v));
    g = ValueGeomGet(p);
  };
  asPoint(v1, g1);
  asPoint(v2, g2);
  auto rank = [](int16_t k) {
    return k == store::kValuePoint   ? 0
           : k == store::kValueArc   ? 1
           : k == store::kValueCurve ? 2
                                     : -1;
  };
  if (rank(g1.kind) < 0 || rank(g2.kind) < 0) return store::ValueEmpty();
  PointF pk1{}, pk2{};
  ValuePointGet(pick1, pk1);
  ValuePointGet(pick2, pk2);
  // Ordering the pair as point, arc, curve leaves five cases below. Each pick must be swapped
  // along with its value, or it would choose a touch point on the wrong one.
  if (rank(g2.kind) < rank(g1.kind)) {
    std::swap(g1, g2);
    std::swap(pk1, pk2);
  }
  PointF a, b;
  int16_t status = 1;
  int m1 = 0, m2 = 0;
  if (g1.kind == store::kValuePoint && g2.kind == store::kValueArc) {
    status = TangentPointCircle(g1.point(0), g2.arc(), pk2, a);
    b = g1.point(0);
  } else if (g1.kind == store::kValuePoint && g2.kind == store::kValueCurve) {
    if (Expand(g2, CurveExpandSecondary(), m2)) {
      int index = 0;
      status = CurveTangentFromPoint(g1.point(0), CurveExpandSecondary(), m2, pk2, a, index);
    }
    b = g1.point(0);
  } else if (g1.kind == store::kValueArc && g2.kind == store::kValueArc) {
    status = TangentCircleCircle(g1.arc(), pk1, g2.arc(), pk2, a, b);
  } else if (g1.kind == store::kValueArc && g2.kind == store::kValueCurve) {
    if (Expand(g2, CurveExpandSecondary(), m2))
      status = TangentCircleCurve(g1.arc(), pk1, CurveExpandSecondary(), m2, pk2, a, b);
  } else if (g1.kind == store::kValueCurve && g2.kind == store::kValueCurve) {
    // Both expansions are needed at the same time, so each curve has its own buffer.
    if (Expand(g1, CurveExpandPrimary(), m1) && Expand(g2, CurveExpandSecondary(), m2)) {
      PointF onSecond, onFirst;
      status = TangentCurveCurve(CurveExpandPrimary(), m1, pk1, CurveExpandSecondary(), m2, pk2,
                                 onSecond, onFirst);
      a = onSecond;
      b = onFirst;
    }
  }
  if (status != 0) return store::ValueEmpty();
  return geometry::LineValueFromCoords(a.x, a.y, b.x, b.y);
}

// Resamples the curves among the listed elements of work file 1 and writes them back; other items
// are skipped. 1 is returned only for an empty list, so 0 does not tell that anything was
// rewritten.
int16_t CurveElementsRefresh(ValueHandle list) {
  const int n = store::ValueCount(list);
  if (n < 1) return 1;
  std::vector<float> rec(store::kElementRecFloats);
  std::vector<int16_t> aux(store::kElementAuxShorts);
  for (int i = 1; i <= n; ++i) {
    int16_t workFile = 0, element = 0;
    if (store::ValueElementRef(store::ValueListItems(list, i, i), workFile, element) != 0) continue;
    if (workFile != 1 || element < 1) continue;
    int16_t kind = 0, attrs[store::kAttrCount] = {};
    float extent[4] = {};
    store::ElementGet(1, element, &kind, attrs, extent, rec.data(), aux.data());
    if (kind != store::kKindCurve) continue;
    int16_t count = aux[0];
    if (CurvePointsResample(reinterpret_cast<PointF*>(rec.data()), count,
                            store::kCurveMaxPoints + 1) != 0)
      continue;
    // aux[0] carries the number of points, so it has to match the resampled points before the
    // update stores both.
    aux[0] = count;
    store::ElementUpdate(store::kUpdateGeometry, 1, 1, &element, 0, rec.data(), aux.data());
  }
  return 0;
}

}  // namespace geometry
