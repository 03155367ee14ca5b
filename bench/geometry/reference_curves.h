// A plain reference for the curve benchmarks, written for them alone: each
// span of a curve through points is a cubic Bezier whose inner control
// points come from the neighbouring through-points (Catmull-Rom tangents),
// evaluated by straight de Casteljau at 8 parameters per span; crossings by
// testing every pair of segments; lengths by walking the segments.
#pragma once

#include <vector>

#include "geometry/records.h"

namespace bench_ref {

using geometry::PointF;

// 8·(n - 1) + 1 points into out (cleared first).
void ExpandDeCasteljau(const PointF* pts, int n, std::vector<PointF>& out);
// Crossings of two polylines, at most maxCount, in the order of the first.
int SegmentPairCrossings(const std::vector<PointF>& a, const std::vector<PointF>& b, PointF* out,
                         int maxCount);
// Points at the given lengths along the polyline (extended along the end
// segments for lengths outside it).
void PointsAtLengths(const std::vector<PointF>& poly, const float* lengths, int k, PointF* out);

}  // namespace bench_ref
