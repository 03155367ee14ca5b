// Primitive plane geometry on points, line records and arc records: distances,
// angles, feet, points along, intersections of lines and circles, the arc
// through three points, side tests, the nearest segment of a polyline (with
// its shared result NearestSegmentEnds), box relations, the two dispatchers
// that move and intersect geometries by type, and the end-point table that
// element drawing fills.
//
// All tolerances here are fixed numbers in the drawing unit. Operands are
// read as floats, computed in double and stored back as floats. Functions
// whose only status would always be 0 return their result directly.
#pragma once

#include <cmath>
#include <cstdint>

#include "geometry/records.h"

namespace geometry {

// ---- points and angles -----------------------------------------------------

float PointDistance(PointF p1, PointF p2);
float PointPairDistance(PointF p1, PointF p2);  // same result as PointDistance
// The plain hypotenuse of two points, for callers whose results must keep
// the arithmetic they were written with: in float throughout (F), or in
// double from the floats (D). The order of the points does not change the
// result.
inline float PointDistanceF(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }
inline double PointDistanceD(PointF a, PointF b) {
  return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}
// Direction angle from p1 to p2 in degrees; -1 (angle 0) when they coincide.
// An angle within 0.0001 radian below 0 stays slightly negative.
int16_t PointAngleDeg(PointF p1, PointF p2, float& angle);
// The angle in 0..360; an angle within 0.0001 of 360 stays 360.
float AngleNormalize360(float angle);
PointF PointPolar(PointF p, float distance, float angleDeg);
PointF PointRotateAbout(PointF centre, float angleDeg, PointF p);
// Reflection of p across the infinite line of l.
PointF PointMirror(const LineRec& l, PointF p);

// ---- line records ----------------------------------------------------------

// 0; -1 when shorter than 0.0001 (direction (0, 0), length still written).
int16_t LineRecMake(PointF p1, PointF p2, LineRec& out);
PointF LineRecMidPoint(const LineRec& l);
// The point at d along l from the end of l nearer r.
PointF LineRecPointAt(const LineRec& l, PointF r, float d);
PointF LineRecFoot(const LineRec& l, PointF p);
// +1 left of the direction, -1 right, 0 on the line (length × distance ≤ 0.0001).
int16_t LineRecPointSide(const LineRec& l, PointF p);
// Unsigned distance of p from the infinite line (0 for a line without direction).
float LineRecPointDistance(const LineRec& l, PointF p);
// -1 outside the segment's box, 0 on the segment, 1 in the box but off the line.
int16_t LineRecSegmentTest(const LineRec& l, PointF p);
// Line from p along the normal of l that points towards l. A length of at
// least 0.0001 is taken as given; below that the line runs from p to the
// foot of q on it.
LineRec LineRecPerpendicular(const LineRec& l, PointF p, float length, PointF q);
// l moved by d towards the side of p. With cutFlag the result runs from the
// foot of q1 to the foot of q2 and the code of LineRecMake is returned.
int16_t LineRecOffset(bool cutFlag, const LineRec& l, PointF p, float d, PointF q1, PointF q2,
                      LineRec& out);

// ---- intersections ---------------------------------------------------------

// Crossing of the infinite lines; 0, or -1 and (0, 0) when parallel.
int16_t LineRecIntersect(const LineRec& l1, const LineRec& l2, PointF& out);
// 0 two points (the one ahead on the direction first), 1 touching (the same
// point twice), -1 none (both (0, 0)).
int16_t LineRecCircleIntersect(const LineRec& l, const ArcRec& circle, PointF& p1, PointF& p2);
// 0 two points, 1 touching (the same point twice), -1 none (both (0, 0)).
int16_t CircleCircleIntersect(const ArcRec& c1, const ArcRec& c2, PointF& p1, PointF& p2);

// ---- arcs and circles ------------------------------------------------------

// Full circle 0 to 360; -1 and an all-zero record when radius ≤ 0.
int16_t CircleRecMake(PointF centre, float radius, ArcRec& out);
// -1 and an all-zero record when the radius is not above 0.0001.
int16_t ArcRecMake(PointF centre, PointF onCircle, float startDeg, float endDeg, ArcRec& out);
// Arc through the three points with p2 on it; -1 and a zero record when the
// points coincide or lie on one line.
int16_t ArcRecThrough3(PointF p1, PointF p2, PointF p3, ArcRec& out);
PointF ArcRecMidPoint(const ArcRec& a);
// The point at arc length s from the end nearer r.
PointF ArcRecPointAt(const ArcRec& a, PointF r, float s);
float ArcRecLength(const ArcRec& a);
// 0 on the arc, 1 on the circle outside the sweep, -1 off the circle.
int16_t ArcRecPointTest(const ArcRec& a, PointF p);
// 0 when a lies on the counter-clockwise sweep from s to e (degrees), else -1.
int16_t AngleInSweep(float a, float s, float e);
// 1 inside, -1 outside, 0 on the circle.
int16_t CirclePointSide(const ArcRec& circle, PointF p);
// Start and end point of a line (type 2) or arc (type 3) geometry; other
// types give (0, 0) twice.
void GeomRecEnds(int16_t type, const PointF* geom, PointF& start, PointF& end);

// ---- polylines and boxes ---------------------------------------------------

// Chooses the segment of the polyline nearest p, leaves its ends in
// NearestSegmentEnds() and returns the side of p against it (+1, -1, 0).
// A list of fewer than 2 points has no segment: 0 and both ends (0, 0).
int16_t PolylineNearestSegment(const PointF* points, int n, PointF p);
// The two ends left by the last PolylineNearestSegment.
const PointF* NearestSegmentEnds();
// 0 b1 lies inside b2, 1 they overlap (or touch), 2 they are apart.
int16_t BoxRelation(const BoundBox& b1, const BoundBox& b2);

// ---- dispatchers -----------------------------------------------------------

// Turns the geometry about c by the angle and moves it by t - c into target
// (lines, arcs, curves with their trim pair, point lists, texts; other types
// write nothing). Source and target may be the same buffer.
void GeomPointsMoveRotate(int16_t type, const PointF* source, int n, PointF c, float angleDeg,
                          PointF t, PointF* target);
// One intersection of two geometries (arcs as full circles, lines infinite,
// curves extended): the one nearest r, or the first when both coordinates
// of r are 9999 or more. 1 when a point was found, else 0.
int16_t GeomRecIntersect(int16_t type1, const PointF* geom1, int n1, int16_t type2,
                         const PointF* geom2, int n2, PointF r, PointF& out);

// ---- end-point table -------------------------------------------------------

// Entries within this distance count as the same end point.
inline constexpr float kEndPointMatch = 0.002f;
inline constexpr int kEndPointTableCapacity = 65400;

// Creates the zero-filled table (start-up); 1.
int16_t EndPointTableAlloc();
// Frees it (shut-down); 1.
int16_t EndPointTableFree();
// Null before EndPointTableAlloc. The counts are unsigned 16-bit: a signed
// short could not count to 65,400 entries. The filler keeps the fill count within
// kEndPointTableCapacity.
uint16_t* EndPointTableFillCount();
uint16_t* EndPointTableHits();
PointF* EndPointTablePoints();

// Clears NearestSegmentEnds and frees the end-point table (tests).
void PrimitivesReset();

}  // namespace geometry
