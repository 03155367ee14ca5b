// ElementPointsMake: an element's geometry as a directed point list.
#include "geometry/outlines/chain_points.h"

#include <algorithm>
#include <cmath>

#include "geometry/curves/curve.h"
#include "geometry/primitives.h"

namespace geometry {

namespace {

// The arc's points counter-clockwise from its start angle.
int ArcPoints(int16_t kind, const ArcRec& a, PointF* out, int capacity) {
  constexpr double kRadPerDeg = 0.017453292;
  double startDeg = a.start, endDeg = a.end;
  // An arc running through angle zero ends at a smaller angle than it starts: 350 to 10 becomes
  // 350 to 370, a sweep of 20 degrees.
  if (endDeg < startDeg) endDeg += 360.0;
  double sweep = (endDeg - startDeg) * kRadPerDeg;
  // Equal start and end angles stand for a full circle; without the added turn, every point would
  // fall on one spot.
  if (sweep <= 0.001) sweep += 6.2831852;
  const double start = startDeg * kRadPerDeg;
  // Radius 10 over a quarter turn gives 15 points; radius 100 gives 157, which jumps to 128. The
  // minimum of 3 also keeps the divisor n - 1 above zero.
  int n = static_cast<int>(std::fabs(a.radius) * sweep);
  n = std::max(n, 3);
  if (n > kArcPointsSparseMax || kind == kPointsArcDense) n = kArcPointsMax;
  if (n > capacity) return 0;
  const double step = sweep / (n - 1);
  for (int k = 0; k < n; ++k) {
    const double t = start + step * k;
    out[k] = PointF{static_cast<float>(a.cx + a.radius * std::cos(t)),
                    static_cast<float>(a.cy + a.radius * std::sin(t))};
  }
  return n;
}

}  // namespace

int16_t ElementPointsMake(int16_t kind, const PointF* geom, int count, PointF& reference,
                          PointF* out, int outCapacity, int& outCount) {
  outCount = 0;
  int n = 0;
  switch (kind) {
    case kGeomLine:
      if (outCapacity < 2) return 1;
      out[0] = geom[0];
      out[1] = geom[1];
      n = 2;
      break;
    case kGeomPointList:
      if (count < 0 || count > outCapacity) return 1;
      std::copy(geom, geom + count, out);
      n = count;
      break;
    case kGeomArc:
    case kPointsArcDense:
      n = ArcPoints(kind, ArcRecFromGeom(geom), out, outCapacity);
      if (n == 0) return 1;
      break;
    case kGeomCurve: {
      CurveSmoothLevelSet(3);
      const int16_t rc = CurveExpand(geom, count, out, outCapacity, n);
      if (rc != 0 || n == 0) return 1;
      break;
    }
    default: return 1;
  }
  outCount = n;
  if (std::fabs(reference.x - kNoOrientX) <= 0.001f || n == 0) return 0;
  // Equal distances also reverse the list, so a closed run whose first and last points coincide
  // comes out backwards when a reference is given.
  if (PointDistance(out[0], reference) >= PointDistance(out[n - 1], reference))
    std::reverse(out, out + n);
  // The new last point becomes the reference for the caller's next element.
  reference = out[n - 1];
  return 0;
}

}  // namespace geometry
