// Small vector helpers of the tracing and fitting code, in single precision
// as the traced points are kept.
#pragma once

#include "geometry/records.h"

namespace geometry {

// Parameter along ray 2 where the rays cross, ((P1 - P2) × d1)/(d2 × d1);
// xs and ys hold the origins of ray 1 and ray 2 and receive the crossing in
// their third slots. Parallel rays give 0 and the origin of ray 2.
float RayIntersect(float* xs, float* ys, const float* dxs, const float* dys);
// Distance of the points in single precision.
float VecLength(PointF p1, PointF p2);
// (x, y) becomes (y, -x).
void VecTurnRight(float& x, float& y);
// Distance from p1 to p2; the unit vector from p1 to p2, or (1, 0) when the
// distance is below 0.00001.
float VecUnit(PointF p1, PointF p2, float& ux, float& uy);

}  // namespace geometry
