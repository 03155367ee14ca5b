// The side of a point against an element and whether it lies on it.
#include "geometry/seam_point.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/curve.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "geometry/units.h"
#include "geometry/value_access.h"
#include "store/value_lists.h"

namespace geometry {

namespace {

// Side of p against the nearest segment of the polyline.
int16_t PolylineSide(const PointF* pts, int n, PointF p) {
  // A single point has no segment and so no side. This also catches a curve whose expansion yields
  // fewer than two points.
  if (n < 2) return 0;
  double best = 1e300;
  int k = 0;
  for (int i = 0; i + 1 < n; ++i) {
    const double dx = pts[i + 1].x - pts[i].x, dy = pts[i + 1].y - pts[i].y;
    const double len2 = dx * dx + dy * dy;
    // t is the foot of p as a fraction of the segment. A segment of zero length takes t = 0 and is
    // measured as a point, which avoids a division by zero.
    double t = len2 > 0 ? ((p.x - pts[i].x) * dx + (p.y - pts[i].y) * dy) / len2 : 0.0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const double fx = pts[i].x + t * dx - p.x, fy = pts[i].y + t * dy - p.y;
    const double d = fx * fx + fy * fy;
    // Strictly smaller, so on a tie, as at a shared corner, the earlier segment decides the side.
    if (d < best) {
      best = d;
      k = i;
    }
  }
  geometry::LineEq e;
  if (geometry::LineEqFromPoints(pts[k], pts[k + 1], e) != 0) return 0;
  // The sign is taken against the infinite line through the segment, and a point exactly on it
  // counts as left: for (0, 0) to (10, 0) both (5, 3) and (5, 0) give 1.
  return geometry::LineEqSignedDistance(p, e) >= 0 ? 1 : -1;
}

// Distance from p to the polyline (its segments, ends included).
double PolylineDistance(const PointF* pts, int n, PointF p) {
  double best = 1e300;
  // A single point never enters the loop below, so it is measured directly. With no points the
  // result stays 1e300.
  if (n == 1) return std::hypot(double(p.x) - pts[0].x, double(p.y) - pts[0].y);
  for (int i = 0; i + 1 < n; ++i) {
    const double dx = double(pts[i + 1].x) - pts[i].x, dy = double(pts[i + 1].y) - pts[i].y;
    const double len2 = dx * dx + dy * dy;
    double t =
        len2 > 0 ? ((p.x - double(pts[i].x)) * dx + (p.y - double(pts[i].y)) * dy) / len2 : 0.0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    best = std::min(best, std::hypot(pts[i].x + t * dx - p.x, pts[i].y + t * dy - p.y));
  }
  return best;
}

}  // namespace

int16_t SeamPointSide(store::ValueHandle element, store::ValueHandle point) {
  PointF p;
  if (!geometry::ValuePointGet(point, p)) return 0;
  const geometry::ValueGeom g = geometry::ValueGeomGet(store::ValueListItems(element, 1, 1));
  switch (g.kind) {
    case store::kValueLine: {
      const geometry::LineRec l = g.line();
      // The record stores no end point, so it is origin plus direction times length: (2, 1), (1,
      // 0) and 5 give (7, 1).
      const PointF pts[2] = {{l.x, l.y}, {l.x + l.ux * l.length, l.y + l.uy * l.length}};
      return PolylineSide(pts, 2, p);
    }
    case store::kValueNotchMark: return PolylineSide(g.points(), 2, p);
    case store::kValueCurve: {
      std::vector<PointF> out(geometry::kCurveExpandCapacity);
      geometry::CurveSmoothLevelSet(3);
      int n = 0;
      geometry::CurveExpand(g.points(), g.count(), out.data(), geometry::kCurveExpandCapacity, n);
      return PolylineSide(out.data(), n, p);
    }
    case store::kValueArc: {
      const geometry::ArcRec a = g.arc();
      // Start and end angle play no part here, and the rim counts as inside: radius 5 about (0, 0)
      // and the point (3, 4) give 5 <= 5, so 1.
      return std::hypot(p.x - a.cx, p.y - a.cy) <= std::fabs(a.radius) ? 1 : -1;
    }
    default: return 0;
  }
}

int16_t SeamPointOnElement(store::ValueHandle element, store::ValueHandle point) {
  PointF p;
  if (!geometry::ValuePointGet(point, p)) return 0;
  const double tol = kSeamOnTolerance * geometry::UnitFactor();
  const geometry::ValueGeom g = geometry::ValueGeomGet(store::ValueListItems(element, 1, 1));
  switch (g.kind) {
    case store::kValueLine: {
      const geometry::LineRec l = g.line();
      const PointF pts[2] = {{l.x, l.y}, {l.x + l.ux * l.length, l.y + l.uy * l.length}};
      return PolylineDistance(pts, 2, p) <= tol ? 1 : 0;
    }
    case store::kValueNotchMark: return PolylineDistance(g.points(), 2, p) <= tol ? 1 : 0;
    case store::kValueCurve: {
      std::vector<PointF> out(geometry::kCurveExpandCapacity);
      geometry::CurveSmoothLevelSet(3);
      int n = 0;
      geometry::CurveExpand(g.points(), g.count(), out.data(), geometry::kCurveExpandCapacity, n);
      return n > 0 && PolylineDistance(out.data(), n, p) <= tol ? 1 : 0;
    }
    case store::kValueArc: {
      const geometry::ArcRec a = g.arc();
      if (std::fabs(std::hypot(double(p.x) - a.cx, double(p.y) - a.cy) - std::fabs(a.radius)) > tol)
        return 0;
      float angle = 0.0f;
      geometry::PointAngleDeg(PointF{a.cx, a.cy}, p, angle);
      // AngleInSweep answers 0 for inside, and tol does not widen the sweep. On an arc of radius
      // 10 from 0 to 90 degrees, (0, -10) passes the radius test but fails here.
      return geometry::AngleInSweep(angle, a.start, a.end) == 0 ? 1 : 0;
    }
    default: return 0;
  }
}

}  // namespace geometry
