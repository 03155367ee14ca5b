// Small vector helpers of the tracing and fitting code. Inputs are single
// precision as the traced points are kept; lengths, roots and angles are
// worked out in double precision. Angles are in degrees, positive
// counter-clockwise with y pointing up.
#pragma once

#include <cstdint>

#include "geometry/records.h"

namespace geometry {

// A pixel position of a picture.
struct PixelPoint {
  int16_t x = 0;
  int16_t y = 0;
};

// Parameter t along ray 1 where the rays cross: ray 1 starts at (xs[1],
// ys[1]) with direction (dxs[1], dys[1]), ray 2 at (xs[0], ys[0]) with
// direction (dxs[0], dys[0]). The crossing goes into xs[2], ys[2]. Parallel
// rays give t = 0 and the origin of ray 1.
float RayIntersect(float* xs, float* ys, const float* dxs, const float* dys);
// Distance of the points.
float VecLength(PointF p1, PointF p2);
double VecLengthInt(PixelPoint p1, PixelPoint p2);
// (x, y) becomes (y, -x): a quarter turn clockwise.
void VecTurnRight(float& x, float& y);
// Distance from p1 to p2; the unit vector from p1 to p2, or (1, 0) when the
// distance is below 0.00001.
float VecUnit(PointF p1, PointF p2, float& ux, float& uy);
double VecUnitInt(PixelPoint p1, PixelPoint p2, float& ux, float& uy);
// Turns p about (cx, cy) by the angle in degrees.
void PointRotateDeg(double angle, double cx, double cy, PointF& p);
// Signed angle in degrees between the unit vectors a and b: negative when b
// lies counter-clockwise of a. dot and cross are given back.
double VecAngleSigned(double ax, double ay, double bx, double by, double& dot, double& cross);
// Class of the corner (xs[2], ys[2]) against the side from corner 0 to
// corner 1: 2 clearly nearer corner 1, 1 clearly nearer corner 0, 0 neither,
// negated when it lies beyond the side's length by more than tol. tol
// becomes the nearer distance.
int16_t SegmentFootClass(const float* xs, const float* ys, float& tol);
// Bit 15 of the arc-point flags: the points run from the end back to the start.
inline constexpr uint16_t kArcPointsReversed = 0x8000;
// n points on the circle about (cx, cy) of radius r from the start angle to
// the end angle (equal angles: the full circle); n, or 0 when n < 3.
int ArcPointsMake(float cx, float cy, float r, float start, float end, int16_t flags, int n,
                  PointF* out);

}  // namespace geometry
