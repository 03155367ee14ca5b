// The side and on-element tests of points against lines, arcs, curves and
// notch marks.
#include "geometry/outlines/seam_points.h"

#include <cmath>
#include <vector>

#include "geometry/curves/curve.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "store/values/value_lists.h"

namespace geometry {

namespace {

using geometry::PointF;

// The length a curve measure leaves untouched when it cannot place the point.
constexpr float kUnplaced = 9999.0f;

// Whether p lies between a and b: the detour through p is within the
// tolerance.
bool Between(PointF a, PointF b, PointF p) {
  // The tolerance bounds the detour, not the offset from the line. With a (0,0), b (100,0) and p
  // (50,0.5) the detour is about 0.005, so p counts as between, while a point past an end adds
  // twice its overshoot.
  return std::fabs(PointDistanceD(a, p) + PointDistanceD(b, p) - PointDistanceD(a, b)) <=
         kSeamOnTolerance;
}

// The expansion of a curve value at level 3.
std::vector<PointF> CurvePoints(const geometry::ValueGeom& g) {
  std::vector<PointF> out(geometry::kCurveExpandCapacity);
  // The level is a setting outside the call and CurveExpand takes no level, so it has to be set
  // before the expansion.
  geometry::CurveSmoothLevelSet(3);
  int n = 0;
  geometry::CurveExpand(g.points(), g.count(), out.data(), geometry::kCurveExpandCapacity, n);
  out.resize(static_cast<size_t>(n));
  return out;
}

}  // namespace

int16_t SeamPointSide(store::ValueHandle element, store::ValueHandle point) {
  PointF p;
  if (!geometry::ValuePointGet(point, p)) return 0;
  const geometry::ValueGeom g = geometry::ValueGeomGet(store::ValueListItems(element, 1, 1));
  switch (g.kind) {
    case store::kValueLine: {
      const geometry::LineRec l = g.line();
      // LineRecPointAt measures from the end nearer its reference point, so passing the origin
      // makes the full length land on the far end.
      const PointF ends[2] = {{l.x, l.y}, geometry::LineRecPointAt(l, {l.x, l.y}, l.length)};
      return geometry::PolylineNearestSegment(ends, 2, p);
    }
    case store::kValueNotchMark: return geometry::PolylineNearestSegment(g.points(), 2, p);
    case store::kValueArc: {
      const geometry::ArcRec a = g.arc();
      // The sweep plays no part here: a point beyond the arc's ends is still judged by the full
      // circle, and a point on the circle gives 1.
      return PointDistanceD({a.cx, a.cy}, p) <= std::fabs(a.radius) ? 1 : -1;
    }
    case store::kValueCurve: {
      const std::vector<PointF> e = CurvePoints(g);
      return geometry::PolylineNearestSegment(e.data(), static_cast<int>(e.size()), p);
    }
    default: return 0;
  }
}

int16_t SeamPointOnElement(store::ValueHandle element, store::ValueHandle point) {
  PointF p;
  if (!geometry::ValuePointGet(point, p)) return 0;
  return SeamPointOnDecoded(geometry::ValueGeomGet(store::ValueListItems(element, 1, 1)), p);
}

int16_t SeamPointOnDecoded(const geometry::ValueGeom& g, PointF p) {
  switch (g.kind) {
    case store::kValueLine: {
      const geometry::LineRec l = g.line();
      const PointF start{l.x, l.y};
      return Between(start, geometry::LineRecPointAt(l, start, l.length), p) ? 1 : 0;
    }
    case store::kValueNotchMark: return Between(g.point(0), g.point(1), p) ? 1 : 0;
    case store::kValueArc: {
      const geometry::ArcRec a = g.arc();
      float angle = 0.0f;
      // A point at the centre has no direction, so it is off the arc before the sweep or the
      // radius is looked at.
      if (geometry::PointAngleDeg({a.cx, a.cy}, p, angle) != 0) return 0;
      if (geometry::AngleInSweep(angle, a.start, a.end) != 0) return 0;
      return std::fabs(PointDistanceD({a.cx, a.cy}, p) - std::fabs(a.radius)) <= kSeamOnTolerance
                 ? 1
                 : 0;
    }
    case store::kValueCurve: {
      // CurveMeasure reports no placement by leaving this value alone, so it must be preset before
      // the call and compared afterwards.
      float length = kUnplaced;
      geometry::CurveSmoothLevelSet(3);
      geometry::CurveMeasure(geometry::kMeasureLengthsOf, g.points(), g.count(), PointF{}, &length,
                             1, &p);
      return std::fabs(length - kUnplaced) <= 0.001f ? 0 : 1;
    }
    // Unlike SeamPointSide, which answers 0 for other kinds, this test lets them pass as on.
    default: return 1;
  }
}

}  // namespace geometry
