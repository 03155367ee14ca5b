// Geometry of outline values (kinds 40 to 42): the element queries that
// reach an outline (nearest vertex and point, intersection, box centre,
// length, nearest segment, one segment as a value), and small point-list
// helpers of the outline makers.
//
// An outline decodes as counts (total points, segment count n, then the
// point count of each segment) and the points of all segments in order. A
// segment of 2 points is a line, of 3 or more a curve through them; a
// segment of fewer than 2 points ends the walk over the segments.
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace geometry {

// Points of a segment that take part in its value and in point searches.
inline constexpr int kOutlineSegmentPointsUsed = 30;
// Segment starts the vertex search looks at.
inline constexpr int kOutlineVertexSegments = 100;
// Through-points a thinned curve keeps.
inline constexpr int kThinnedCurvePoints = 15;

// The segment start (or, with fewer than 100 segments, the last point)
// nearest p; out receives it. 0; 1 when there is none.
int16_t OutlineNearestVertex(const int16_t* counts, const PointF* points, PointF p, PointF& out);
// The shortest perpendicular (a line value) from the point to the segments;
// empty when none.
store::ValueHandle OutlineNearestPoint(const int16_t* counts, const PointF* points,
                                       store::ValueHandle point);
// The intersection of the outline with the element nearest the pick point.
store::ValueHandle OutlineIntersection(const int16_t* counts, const PointF* points,
                                       store::ValueHandle element, store::ValueHandle pick);
// Point value at the centre of the box of all points.
store::ValueHandle OutlineBoxCentre(const int16_t* counts, const PointF* points);
// Sum of the segments' lengths.
float OutlineLength(const int16_t* counts, const PointF* points);
// Segment count; segment receives the 1-based segment nearest the point (0 when none).
int16_t OutlineNearestSegment(store::ValueHandle outline, store::ValueHandle point,
                              int16_t& segment);
// Segment k as a line or curve value; empty when out of range or not an outline.
store::ValueHandle OutlineSegmentValue(store::ValueHandle outline, int16_t k);

// Operations of the outline makers on lists of line, arc and curve values.

// For a line (kind 2) the LineRec in geom becomes its start and end point
// and the count 2; other kinds keep their count. The count.
int LineRecToPoints(int16_t kind, PointF* geom, int count);
// The end of the item (a line's end, else its last point) farther from p;
// the start when it is not farther.
PointF ItemFarEnd(PointF p, int16_t kind, int count, const PointF* geom);
// Point value at the end of A nearer B.
store::ValueHandle JunctionEndPick(store::ValueHandle a, store::ValueHandle b,
                                   store::ValueHandle unused);
// The items reordered into a chain, each keeping its own direction; fewer
// than 3 items unchanged (the empty list gives the empty value).
store::ValueHandle ListChainOrder(store::ValueHandle list);
// The list with the line from points[i] to points[i + 1] appended.
store::ValueHandle ListLineAppend(store::ValueHandle list, const PointF* points, int i);
// The list with the part of the curve (through-points and their count)
// from A to B appended: a line when fewer than 3 points remain, else a
// curve thinned to at most 15 points.
store::ValueHandle CurvePartBetweenAppend(store::ValueHandle list, const PointF* curve, int n,
                                          PointF a, PointF b);
// The items' parts between their junctions (closed: the last item meets
// the first); the list itself when it has fewer than flag + 2 items.
store::ValueHandle ChainTrimToJunctions(store::ValueHandle list, store::ValueHandle unused,
                                        int16_t closed);

// The list with its curves re-laid untrimmed along their trimmed pieces.
store::ValueHandle ListCurvesResample(store::ValueHandle list);
// The lines and curves of the list (arcs as 12-point curves), the stored
// curves refreshed first; mean receives the mean of their first points
// when given. Empty when they hold 2 points or fewer.
store::ValueHandle ListLinesCurvesCollect(store::ValueHandle list, store::ValueHandle* mean);
// Deletes the stored elements of the list's lines, arcs and curves (through
// the result stage, store/elements/result_stage.h).
void ListGeometryDelete(store::ValueHandle list);

// Thins the points to at most 15 by dropping a point of the shortest gap
// (never the last); the slot after the last receives the trim pair (0, 0).
// points must hold count + 1. The new count.
int16_t CurvePointsThin(int16_t count, PointF* points);
// 0-based index of the point nearest p; 0 for one point, -1 for none.
int16_t PointNearestIndex(PointF p, const PointF* points, int count);
// Distance of two points from their differences rounded to single precision.
float PointGap(PointF a, PointF b);

}  // namespace geometry
