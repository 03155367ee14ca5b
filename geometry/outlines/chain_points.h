// One element turned into a directed point list (ElementPointsMake), the
// building block that chains, the contour tracer and the outline assembly
// share.
#pragma once

#include <cstdint>

#include "geometry/records.h"

namespace geometry {

// Kinds ElementPointsMake knows besides the element kinds 2, 3, 7 and 8.
inline constexpr int16_t kPointsArcDense = -3;  // an arc always at kArcPointsMax points
// Points of an arc: one per unit of arc length, at least 3; more than 100
// jump to the dense count.
inline constexpr int kArcPointsMax = 128;
inline constexpr int kArcPointsSparseMax = 100;
// A reference x this close to 9999.0 asks for no orientation.
inline constexpr float kNoOrientX = 9999.0f;

// The geometry of one element (a line as its two points, an arc as an
// ArcRec, a curve's through-points with trim pair, a polyline's points) as
// points in out (capacity outCapacity). With a reference point, the list is
// turned to start at the end nearer it and the reference moves to its last
// point, so successive calls along a run give one sequence. 0; 1 for another
// kind or when the points do not fit.
int16_t ElementPointsMake(int16_t kind, const PointF* geom, int count, PointF& reference,
                          PointF* out, int outCapacity, int& outCount);

}  // namespace geometry
