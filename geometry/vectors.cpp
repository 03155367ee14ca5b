// Vector helpers of the tracing and fitting code.
#include "geometry/vectors.h"

#include <cmath>

namespace geometry {

float RayIntersect(float* xs, float* ys, const float* dxs, const float* dys) {
  const float cross = dxs[1] * dys[0] - dys[1] * dxs[0];
  float t = 0.0f;
  if (cross != 0.0f) t = ((xs[0] - xs[1]) * dys[0] - (ys[0] - ys[1]) * dxs[0]) / cross;
  xs[2] = xs[1] + t * dxs[1];
  ys[2] = ys[1] + t * dys[1];
  return t;
}

float VecLength(PointF p1, PointF p2) {
  const float dx = p2.x - p1.x;
  const float dy = p2.y - p1.y;
  return std::sqrt(dx * dx + dy * dy);
}

void VecTurnRight(float& x, float& y) {
  const float old = x;
  x = y;
  y = -old;
}

float VecUnit(PointF p1, PointF p2, float& ux, float& uy) {
  const float d = VecLength(p1, p2);
  if (d < 0.00001f) {
    ux = 1.0f;
    uy = 0.0f;
  } else {
    ux = (p2.x - p1.x) / d;
    uy = (p2.y - p1.y) / d;
  }
  return d;
}

}  // namespace geometry
