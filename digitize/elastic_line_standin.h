// Stand-in for the digitizer services the geometry kernel uses before the
// digitizer subsystem exists: the elastic-line state (set by nothing yet but
// tests) and the small vector helpers of the tracing code.
#pragma once

#include <cstdint>

#include "geometry/records.h"

namespace digitize {

// Shape codes of the elastic line.
enum ElasticShape : int16_t {
  kElasticSegment = 2,  // segment from the first point to the free end
  kElasticBox = 5,      // box spanned by the first point and the free end
  kElasticCurve = 7,    // curve through the fixed points and the free end
};

inline constexpr int kElasticFixedMax = 15;

struct ElasticLineState {
  int16_t shape = 0;
  // Up to 15 fixed points, then the free end at index fixedCount.
  geometry::PointF points[kElasticFixedMax + 1] = {};
  int16_t fixedCount = 0;
  int16_t colour = 0;       // 0 or below keeps the current colour
  int16_t smoothLevel = 0;  // 1 to 3 replaces the curve smoothing level while drawing
  int16_t view = 0;
  int16_t drawMode = 0;
};

ElasticLineState& ElasticLine();
void ElasticLineReset();

// Parameter along ray 2 where the rays cross, ((P1 - P2) × d1)/(d2 × d1);
// xs and ys hold the origins of ray 1 and ray 2 and receive the crossing in
// their third slots. Parallel rays give 0 and the origin of ray 2.
float RayIntersect(float* xs, float* ys, const float* dxs, const float* dys);
// Distance of the points in single precision.
float VecLength(geometry::PointF p1, geometry::PointF p2);
// (x, y) becomes (y, -x).
void VecTurnRight(float& x, float& y);
// Distance from p1 to p2; the unit vector from p1 to p2, or (1, 0) when the
// distance is below 0.00001.
float VecUnit(geometry::PointF p1, geometry::PointF p2, float& ux, float& uy);

}  // namespace digitize
