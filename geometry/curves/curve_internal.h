// Pieces shared by the files of this module (not part of its interface):
// the double distance and the curve expansion's inner steps.
#pragma once

#include <cmath>

#include "geometry/records.h"

namespace geometry::detail {

// Distance of two points in double.
inline double Distance(PointF a, PointF b) {
  const double dx = double(b.x) - a.x;
  const double dy = double(b.y) - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

// Trim pairs within this of zero leave the curve whole.
inline constexpr double kTrimEps = 0.001;

// Expands the through-points without trimming into out (capacity points,
// at most kCurveExpandCapacity used); the count, or -1 when the curve does
// not fit even unsubdivided.
int ExpandUntrimmed(const PointF* curve, int n, PointF* out, int capacity);
// Whether the expansion may use 256-bit vectors where the processor has
// them (the default; tests turn it off to compare with the pairs).
void WideLevelsUse(bool on);
// Cuts the m expanded points in place to run from length s to length e
// (negative s and e beyond the end extend the end segments); the new count.
int TrimExpanded(PointF* points, int m, double s, double e);
// Length of the polyline.
double PolylineLength(const PointF* points, int m);

}  // namespace geometry::detail
