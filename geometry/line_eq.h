// Normalised line equations (feet, parallels, crossings, signed distances and
// angles against a line), polygon area, box and array helpers, the two-span
// curve construction, and the two point-list transforms: PointListBoxMap and
// ElementPointsTransform, which moves, turns, mirrors, scales or stretches
// one element's geometry in place.
//
// Tolerances are fixed numbers in the drawing unit; angles are radians
// (0 to 2π) unless a name says degrees.
#pragma once

#include <cstdint>

#include "geometry/records.h"

namespace geometry {

// π/2 and 3π/2 as this family returns them.
inline constexpr float kHalfPiF = 1.5707964f;
inline constexpr float kThreeHalfPiF = 4.712389f;

// 0; -1 when the points are closer than 0.0001 (out left untouched).
int16_t LineEqFromPoints(PointF p1, PointF p2, LineEq& out);
// p moved by d along the direction (b, -a).
PointF LineEqPointAlong(PointF p, const LineEq& e, float d);
LineEq LineEqParallelThrough(PointF p, const LineEq& e);
// 1 with the crossing; 0 when |a1·b2 - b1·a2| < 0.001 (out left untouched).
int16_t LineEqIntersect(const LineEq& e1, const LineEq& e2, PointF& out);
PointF LineEqFoot(PointF p, const LineEq& e);
float LineEqSignedDistance(PointF p, const LineEq& e);
// Angle of p seen from a, measured from the direction a→b; 0, or -1 when
// a and b are closer than 0.0001.
int16_t LineEqPointAngle(PointF a, PointF b, PointF p, float& angle);
// Direction angle from p1 to p2 in 0..2π; equal points give π/2.
float PointAngleRad(PointF p1, PointF p2);
ArcRec CircleRadiusAdd(const ArcRec& circle, float d);

// Area of the open point list (no closing term: a closed outline repeats
// its first point) and its orientation: 1 counter-clockwise, -1 clockwise.
void PolygonArea(const PointF* points, int n, float& area, int16_t& orientation);
// The point at |p1p2|/n·(k - 1) from p1 towards p2, or at k when n is 0.
PointF SegmentDivisionPoint(float k, int16_t n, PointF p1, PointF p2);

// Width of the border band of PointInBoxTest.
inline constexpr float kBoxBand = 0.002f;
// 0 outside, 1 inside, 2 within the band of a side.
int16_t PointInBoxTest(PointF p, PointF a, PointF b);
void FloatArraySort(float* values, int n);

// Seven points of a two-span curve P0→P3→P6 bulging towards r1 and r2 by
// the distances d1..d4, then the trim pair (0, 0): eight slots.
void CurveTwoSegmentPointsMake(PointF p0, PointF p3, PointF p6, float d1, float d2, float d3,
                               float d4, PointF r1, PointF r2, PointF* out);
// Maps n points from the box a1-a2 onto the box b1-b2 (source and target may
// be the same list).
void PointListBoxMap(PointF a1, PointF a2, PointF b1, PointF b2, const PointF* source,
                     PointF* target, int n);

// Modes of ElementPointsTransform.
enum TransformMode : int16_t {
  kTransformMove = 1,      // move by a vector chosen by the kind
  kTransformTurn = 2,      // turn about O1 by an angle chosen by the kind
  kTransformTurnMove = 3,  // turn about O1, then move
  kTransformMirror = 4,    // mirror across a line through O1
  kTransformScale = 5,     // scale about O1
  kTransformStretch = 6,   // scale about O1 with separate x and y factors
};

// Number of points of an element's geometry that ElementPointsTransform
// changes, for the element type and the caller's count.
int ElementTransformPointCount(int16_t elementType, int count);
// Transforms the geometry in place; 0, or -1 when a needed line cannot be
// made (then nothing changes). For curves the trim pair follows the count
// points and the buffer must hold it.
int16_t ElementPointsTransform(int16_t mode, int16_t kind, PointF o1, PointF o2, PointF o3,
                               PointF o4, int16_t elementType, PointF* geom, int count);

}  // namespace geometry
