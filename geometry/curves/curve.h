// Curves through points: the subdivision that gives every curve its shape
// (CurveExpand, with the shared CurveSmoothLevel and the two shared
// expansion buffers), trimming and extension, measuring lengths and points
// along a curve, intersecting a curve with a line, a circle or another
// curve, re-laying a trimmed curve's through-points, and two small
// point-list routines.
//
// A curve is n through-points followed by the trim pair (start length s,
// end length e) in slot n; (0, 0) within 0.001 is the whole curve.
#pragma once

#include <cstdint>

#include "geometry/records.h"

namespace geometry {

// Longest through-point list a curve may have and still be expanded at
// level 3 into the shared buffers.
inline constexpr int kCurveMaxThroughPoints = 255;
// Points of one expansion buffer: 2^3·(255 - 1) + 1 points and the cleared
// slot after them, rounded up.
inline constexpr int kCurveExpandCapacity = 2048;
// Most crossings CurveIntersect reports.
inline constexpr int kCurveIntersectMax = 10;

// The shared smoothing level, 0 to 3 (set by callers right before they expand).
int16_t CurveSmoothLevelGet();
void CurveSmoothLevelSet(int16_t level);

// The two shared expansion buffers of kCurveExpandCapacity points each.
PointF* CurveExpandPrimary();
PointF* CurveExpandSecondary();

// Expands (and trims) the curve into out, which holds outCapacity points,
// at the current smoothing level: 2^L·(k - 1) + 1 points for k kept
// through-points, then one cleared slot. A curve too long for the level is
// expanded at the highest level that fits; 0, or 1 with count 0 when it does
// not fit even unsubdivided.
int16_t CurveExpand(const PointF* curve, int n, PointF* out, int outCapacity, int& count);

// The first and last points CurveExpand would give an untrimmed curve of
// finite points, without expanding it; false (nothing set) for any other.
bool CurveEndsUntrimmed(const PointF* curve, int n, PointF& start, PointF& end);

// Measuring modes of CurveMeasure.
enum CurveMeasureMode : int16_t {
  kMeasureTotal = 1,           // total length into lengths[0]
  kMeasurePointsAt = 2,        // points[j] at lengths[j], from the end nearer r
  kMeasureLengthsOf = 3,       // lengths[j] of points[j], from the first point
  kMeasureLengthsOfFromR = 4,  // lengths[j] of points[j], from the end nearer r
};

// Expands the curve into the primary buffer and measures along it. Entries
// that cannot be answered are left untouched. 0.
int16_t CurveMeasure(int16_t mode, const PointF* curve, int n, PointF r, float* lengths, int k,
                     PointF* points);

// Crossings of the curve (extended 500 units beyond both ends) with a line
// (type 2, LineRec), a circle (type 3, ArcRec) or a second curve (type 7,
// through-points with trim pair), in the order of the walk along the first
// curve; at most kCurveIntersectMax. The curve goes into the primary buffer
// and a second curve into the secondary. 0.
int16_t CurveIntersect(const PointF* curve, int n, int16_t otherType, const PointF* other,
                       int otherCount, PointF* out, int& count);

// Makes a trimmed curve untrimmed with new through-points laid along the
// trimmed piece (trim pair (0, 0)); n is updated. capacity is the number of
// slots of the curve buffer, trim pair included. 0; 1 (nothing changed) when
// the new list would not fit.
int16_t CurvePointsResample(PointF* curve, int16_t& n, int capacity);

// Nine points of the quadratic Bezier curve from b to c with control point a
// at the parameters 0, 1/8, ..., 1, then the trim pair (0, 0): ten slots.
// Returns the count 9.
int16_t BezierSplitHalf(PointF a, PointF b, PointF c, PointF* out);

// Reverses the array in place; 0, or 1 when n ≤ 1 (nothing done).
int16_t PointArrayReverse(PointF* points, int n);

// Resets the smoothing level and clears the expansion buffers (tests).
void CurveReset();

}  // namespace geometry
