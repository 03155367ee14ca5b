// Value-level queries about lines, arcs and curves: their end points,
// whether a point lies within their extent, on which side a point lies, the
// sense of an arc value; tangent lines between points, circles and curves;
// list values from raw handle records; and the refresh that re-lays the
// through-points of stored curves.
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace geometry {

struct ValueGeom;

// A line or arc value gives its own point values (not copies); other kinds
// give new point values. A curve gives the ends of its trimmed part. 0.
int16_t ValueEndPoints(store::ValueHandle v, store::ValueHandle& startValue,
                       store::ValueHandle& endValue, PointF& start, PointF& end);
// The end points ValueEndPoints gives for a value that is not a line or arc
// value (an element reference among them), from its decoded geometry g
// (ValueGeomGet), without making point values.
void ValueGeomEnds(const ValueGeom& g, PointF& start, PointF& end);
// 1 when the point value lies within the extent of the line, arc or curve.
int16_t ValuePointWithinExtent(store::ValueHandle point, store::ValueHandle v);
// +1 left of the running direction, -1 right (for an arc: inside a
// counter-clockwise arc is left); 0 for other kinds or a non-point.
int16_t ValuePointSide(store::ValueHandle v, store::ValueHandle point);
// 1 when the arc runs counter-clockwise from its first stored point, -1
// otherwise, 0 for anything but an arc.
int16_t ArcValueOrientation(store::ValueHandle v);
// A list value of the n handles, appended to the heap.
store::ValueHandle ValueListFromRecords(const store::ValueHandle* handles, int n);

// The tangent line between two values (points or lines, arcs, curves),
// chosen by the pick points; empty when there is none.
store::ValueHandle TangentLineValueMake(store::ValueHandle v1, store::ValueHandle pick1,
                                        store::ValueHandle v2, store::ValueHandle pick2);
// 0 with the touching point; 1 when p is not outside the circle.
int16_t TangentPointCircle(PointF p, const ArcRec& circle, PointF pick, PointF& touch);
// 0 with the touching points on both circles; 1 when no such tangent exists.
int16_t TangentCircleCircle(const ArcRec& c1, PointF pick1, const ArcRec& c2, PointF pick2,
                            PointF& t1, PointF& t2);
// 0 with the touching point of the expanded curve and its 1-based index;
// 1 when there is no candidate.
int16_t CurveTangentFromPoint(PointF p, const PointF* curve, int m, PointF pick, PointF& touch,
                              int& index);
// 0 with the point on the circle and the point on the curve; 1 when none.
int16_t TangentCircleCurve(const ArcRec& circle, PointF pickCircle, const PointF* curve, int m,
                           PointF pickCurve, PointF& onCircle, PointF& onCurve);
// 0 with the point on the second curve and the point on the first; 1 when none.
int16_t TangentCurveCurve(const PointF* curve1, int m1, PointF pick1, const PointF* curve2, int m2,
                          PointF pick2, PointF& onSecond, PointF& onFirst);

// Re-lays every curve of work file 1 that the list refers to as an
// untrimmed curve. 0; 1 for an empty list.
int16_t CurveElementsRefresh(store::ValueHandle list);

}  // namespace geometry
