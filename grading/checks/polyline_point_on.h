// Whether a point lies on a point list (an element turned into points):
// the test the sewing check, the notch and seam code and the pair
// intersection share.
#pragma once

#include <cstdint>

#include "geometry/records.h"

namespace grading {

// 0 when the point lies within `tolerance` of a segment of the list whose
// box (widened by the 0.002 band) holds it, 1 when not. A segment shorter
// than 0.0001 is tested against its first point; a list of fewer than two
// points has no segment.
int16_t PolylinePointOnTest(const geometry::PointF* points, int count, geometry::PointF point,
                            float tolerance);

}  // namespace grading
