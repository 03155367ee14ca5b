// Where two point lists (elements turned into points) run along each other:
// the duplicate-line test of the sewing check and the contour tracer.
#pragma once

#include <cstdint>

#include "geometry/records.h"

namespace grading {

// The fixed tolerance of the overlap test (drawing unit).
inline constexpr float kOverlapTolerance = 0.02f;
// Common points kept per call: both lists' points together are bounded by
// this; points past it are not looked at.
inline constexpr int kOverlapCommonMax = 4096;

struct OverlapResult {
  // A line: the first and last common points; an arc: the smallest and
  // largest angle (degrees, below 360) in stretch[0].x and stretch[1].x; a
  // curve: the smallest and largest position along it, likewise.
  geometry::PointF stretch[2];
  // [0]: which ends of A lie on B (0 none, 1 first, 2 last, 3 both);
  // [1]: the same for B's ends on A.
  int16_t endFlags[2] = {0, 0};
  float length = 0.0f;
};

// Whether point list A (of an element of kind kindA: 2 line, 3 arc, any
// other a curve) and point list B overlap. geomA is A's own geometry: for a
// line its two points, an arc its ArcRec, a curve its through-points
// (countGeomA of them) with the trim pair slot behind, which this call
// sets to the extended pair. 0 when they overlap (out filled), 1 when not;
// the length is 0 then.
int16_t PolylineOverlapFind(int16_t kindA, geometry::PointF* geomA, int countGeomA,
                            const geometry::PointF* listA, int countA, int16_t kindB,
                            const geometry::PointF* listB, int countB, OverlapResult& out);

}  // namespace grading
