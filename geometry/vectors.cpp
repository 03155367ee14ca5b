// Vector helpers of the tracing and fitting code.
#include "geometry/vectors.h"

#include <cmath>

namespace geometry {

namespace {

// Plane geometry on single points and short coordinate arrays: ray crossings, lengths, unit
// vectors, rotations, signed angles, corner classes and arc points. The functions share no state
// but the constant below and hand results back by return value, reference or the caller's array.
// Lengths go through Distance in double precision, and arc points come from turning one point
// about the centre with PointRotateDeg.
const double kPiValue = std::acos(-1.0);

double Distance(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

float UnitOf(double dx, double dy, float& ux, float& uy, double d) {
  // The threshold is compared in single precision, as the points are kept.
  if (static_cast<float>(d) < 0.00001f) {
    // Too short to divide by; the caller still gets the true distance returned, not 0.
    ux = 1.0f;
    uy = 0.0f;
  } else {
    ux = static_cast<float>(dx / d);
    uy = static_cast<float>(dy / d);
  }
  return static_cast<float>(d);
}

}  // namespace

float RayIntersect(float* xs, float* ys, const float* dxs, const float* dys) {
  // Ray 2 at (3, 5) going (0, 1) and ray 1 at the origin going (1, 0) give cross = 1 and t = 3, so
  // the crossing is (3, 0).
  const float cross = dxs[1] * dys[0] - dys[1] * dxs[0];
  float t = 0.0f;
  if (cross != 0.0f) t = ((xs[0] - xs[1]) * dys[0] - (ys[0] - ys[1]) * dxs[0]) / cross;
  xs[2] = xs[1] + t * dxs[1];
  ys[2] = ys[1] + t * dys[1];
  return t;
}

float VecLength(PointF p1, PointF p2) {
  return static_cast<float>(Distance(double(p2.x) - p1.x, double(p2.y) - p1.y));
}

double VecLengthInt(PixelPoint p1, PixelPoint p2) {
  return Distance(double(p2.x) - p1.x, double(p2.y) - p1.y);
}

void VecTurnRight(float& x, float& y) {
  const float old = x;
  x = y;
  y = -old;
}

float VecUnit(PointF p1, PointF p2, float& ux, float& uy) {
  const double dx = double(p2.x) - p1.x, dy = double(p2.y) - p1.y;
  return UnitOf(dx, dy, ux, uy, Distance(dx, dy));
}

double VecUnitInt(PixelPoint p1, PixelPoint p2, float& ux, float& uy) {
  const double dx = double(p2.x) - p1.x, dy = double(p2.y) - p1.y;
  const double d = Distance(dx, dy);
  UnitOf(dx, dy, ux, uy, d);
  return d;
}

void PointRotateDeg(double angle, double cx, double cy, PointF& p) {
  const double rad = angle * kPiValue / 180.0;
  // Both offsets are taken before p is written, since the new y still needs the old x.
  const double dx = double(p.x) - cx, dy = double(p.y) - cy;
  const double c = std::cos(rad), s = std::sin(rad);
  p.x = static_cast<float>(cx + c * dx - s * dy);
  p.y = static_cast<float>(cy + c * dy + s * dx);
}

double VecAngleSigned(double ax, double ay, double bx, double by, double& dot, double& cross) {
  dot = ax * bx + ay * by;
  cross = ay * bx - ax * by;
  // Unit vectors may come out a rounding step beyond 1.
  const double angle = std::acos(dot > 1.0 ? 1.0 : (dot < -1.0 ? -1.0 : dot)) * 180.0 / kPiValue;
  return cross < 0 ? -angle : angle;
}

int16_t SegmentFootClass(const float* xs, const float* ys, float& tol) {
  const PointF c0{xs[0], ys[0]}, c1{xs[1], ys[1]}, c2{xs[2], ys[2]};
  const float c = VecLength(c0, c1), d0 = VecLength(c2, c0), d1 = VecLength(c2, c1);
  const float nearD = d0 <= d1 ? d0 : d1;
  const float farD = d0 <= d1 ? d1 : d0;
  // Side length 10, tol 0.1: distances 3 and 7 give class 1, distances 12 and 2 give -2.
  const int16_t sign = c + tol < farD ? -1 : 1;
  int16_t cls = 0;
  if (d1 + tol < d0)
    cls = 2;
  else if (d0 + tol < d1)
    cls = 1;
  // The tolerance is overwritten, so it must be set again before another call.
  tol = nearD;
  return static_cast<int16_t>(cls * sign);
}

int ArcPointsMake(float cx, float cy, float r, float start, float end, int16_t flags, int n,
                  PointF* out) {
  if (n < 3) return 0;
  double s = start, e = end;
  if (std::fabs(e - s) < 0.001) e += 360.0;
  const bool reversed = (static_cast<uint16_t>(flags) & kArcPointsReversed) != 0;
  const double a = reversed ? e : s;
  const double b = reversed ? s : e;
  const double step = (b - a) / (n - 1);
  double angle = a;
  for (int i = 0; i + 1 < n; ++i) {
    out[i] = PointF{cx + r, cy};
    PointRotateDeg(angle, cx, cy, out[i]);
    angle += step;
  }
  // Placed from b itself, so rounding summed up in angle cannot shift the last point.
  out[n - 1] = PointF{cx + r, cy};
  PointRotateDeg(b, cx, cy, out[n - 1]);
  return n;
}

}  // namespace geometry
