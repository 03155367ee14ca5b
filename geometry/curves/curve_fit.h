// Curve fitting: turning a curve or a dense point list into the short list
// of points that matter (points after a turn, points at a through-point,
// points standing off the chord), and the drawing of the elastic line that
// shows a curve while it is being digitised.
#pragma once

#include <cstdint>

#include "geometry/records.h"

namespace geometry {

// Mode digits of CurveFitTolerance: units 1 = trim-aware (the trim pair
// limits which through-points are pinned, and through-points force key
// points); tens 1 to 8 = points inserted into a straight extended end piece.
inline constexpr int16_t kFitTrimAware = 1;

// Key points of the expanded curve by turning: a point is kept after a turn
// of more than the angle (degrees; negative keeps every point) once it lies
// farther than minDistance from the last kept one. out holds maxCount points
// and 2 × (tens digit) more for the end insertion. Returns the count.
int CurveFitTolerance(const PointF* curve, int n, PointF* out, int maxCount, float angleDeg,
                      float minDistance, int16_t modeDigits);
// Key points at the through-points and where the expanded curve stands
// off the chord by the tolerance. out holds maxCount + 2·insertCount points.
int CurveFitReduce(const PointF* curve, int n, PointF* out, int maxCount, int16_t insertCount,
                   float tolerance);
// (a + j)/2 when that point of w lies at least the tolerance from the chord
// w[a]→w[j]; -1 otherwise or when j - a ≤ 2.
int CurveMidDeviationPoint(const PointF* w, int a, int j, float tolerance);
// Key points of a point list by turning, as CurveFitTolerance without
// through-points. Returns the count.
int PolylineKeyPoints(const PointF* points, int n, PointF* out, int maxCount, float angleDeg,
                      float minDistance);

}  // namespace geometry
