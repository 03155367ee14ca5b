// Point-list geometry of the sleeve cap: curves through points expanded as
// the kernel expands them (smoothing level 3), measured, cut, crossed with
// lines and divided into equal steps. The sleeve eye and the ease
// adjustment work on these dense polylines and keep only through-points in
// the record.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/records.h"

namespace sleeve {

using geometry::PointF;
using Points = std::vector<PointF>;

// The curve through the points with its trim pair (start, end length along
// the curve; (0, 0) the whole curve), expanded at smoothing level 3.
Points CurveDense(const PointF* through, int count, PointF trim = PointF{});
inline Points CurveDense(const Points& through) {
  return CurveDense(through.data(), static_cast<int>(through.size()));
}

float PolyLength(const Points& poly);
// The point at distance d along the polyline from its first point; the end
// segments are extended for d outside 0..length.
PointF PolyPointAt(const Points& poly, float d);
// The distance along the polyline of the point on it nearest p (the end
// segments extended by `extension` so that points beyond the ends measure
// below 0 or above the length).
float PolyPosition(const Points& poly, PointF p, float extension = 0);
// The piece between the distances a and b (a < b), ends included.
Points PolyPart(const Points& poly, float a, float b);
// n points dividing the polyline into equal steps, the first at its start
// and the last at its end (n >= 2).
Points PolyEqualDivide(const Points& poly, int n);
// The pieces joined end to end as one polyline, each turned so that it
// starts at the end nearer the previous piece's end.
Points PolyChain(const std::vector<Points>& pieces);

// Crossings of the polyline, extended by `extension` at both ends, with the
// infinite line through a and b; the one nearest `near`. false when none.
bool PolyLineCross(const Points& poly, PointF a, PointF b, PointF near, PointF& out,
                   float extension);

PointF MirrorPoint(PointF p, PointF a, PointF b);
Points MirrorPoints(const Points& p, PointF a, PointF b);
// The foot of p on the infinite line through a and b.
PointF FootOn(PointF p, PointF a, PointF b);
float Dist(PointF a, PointF b);
// The far point that picks an upper or lower end.
inline constexpr float kFarY = 999999.875f;

// A 20-point slot of the record as a list, and back (at most 20 points,
// the count written).
Points SlotPoints(const float (*slot)[2], int count);
void SlotStore(const Points& p, float (*slot)[2], int16_t& count);

}  // namespace sleeve
