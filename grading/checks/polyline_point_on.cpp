// The point-on-polyline test.
#include "grading/checks/polyline_point_on.h"

#include <cmath>

#include "geometry/line_eq.h"
#include "geometry/primitives.h"

namespace grading {

namespace {
// Walks the segments of a point list and answers at the first one that the point lies on.
constexpr float kDegenerate = 0.0001f;
}  // namespace

int16_t PolylinePointOnTest(const geometry::PointF* points, int count, geometry::PointF point,
                            float tolerance) {
  if (points == nullptr) return 1;
  for (int i = 0; i + 1 < count; ++i) {
    const geometry::PointF a = points[i], b = points[i + 1];
    // The distance below is measured to the endless line through a and b, so the box must first
    // rule out points beyond the segment's ends.
    if (geometry::PointInBoxTest(point, a, b) == 0) continue;
    if (geometry::PointDistance(a, b) < kDegenerate) {
      if (geometry::PointDistance(point, a) <= tolerance) return 0;
      continue;
    }
    geometry::LineEq e;
    if (geometry::LineEqFromPoints(a, b, e) != 0) continue;
    if (std::fabs(geometry::LineEqSignedDistance(point, e)) <= tolerance) return 0;
  }
  return 1;
}

}  // namespace grading
