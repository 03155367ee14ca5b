// Questions asked about a picked or computed element value: the point at a
// distance along it, its middle, the foot of a perpendicular on it, the
// point where it was picked, the perpendicular through a point, and the
// intersection of two elements chosen near a point. Every answer is a new
// value (usually a point value); a question that does not fit the value's
// kind answers with the empty value.
#pragma once

#include "geometry/values/value_access.h"
#include "store/values/value_heap.h"

namespace geometry {

// The point at `distance` along the element from its end nearer the
// reference (a point-like value; otherwise the first point of the element's
// geometry). Polylines, labels and marks give their vertex nearest the
// reference.
store::ValueHandle ElementPointAlong(store::ValueHandle element, float distance,
                                     store::ValueHandle reference);
store::ValueHandle ElementMidPoint(store::ValueHandle element);
// The foot of the perpendicular from the point on the element nearest
// `near`; on a point element the near value itself.
store::ValueHandle ElementFootPoint(store::ValueHandle element, store::ValueHandle point,
                                    store::ValueHandle near);
// The same on g, the element's geometry as ValueGeomGet decoded it, for
// callers that drop several feet on one element.
store::ValueHandle ElementFootPointDecoded(store::ValueHandle element, const ValueGeom& g,
                                           store::ValueHandle point, store::ValueHandle near);
// The world pick point of a reference, a point value itself, the first point
// value (shared, not a copy) of a line, arc or curve.
store::ValueHandle ValuePickPoint(store::ValueHandle value);
// The line from the point perpendicular to a line, curve or notch mark (as
// long as the line or curve segment), the line from an arc's centre to the
// point.
store::ValueHandle ElementPerpendicular(store::ValueHandle point, store::ValueHandle element);
store::ValueHandle ElementIntersection(store::ValueHandle a, store::ValueHandle b,
                                       store::ValueHandle near);
// The same with both values' geometry already decoded (ValueGeomGet), for
// callers that cross one value with many.
store::ValueHandle ElementIntersectionDecoded(store::ValueHandle a, ValueGeom ga,
                                              store::ValueHandle b, ValueGeom gb,
                                              store::ValueHandle near);
// What ElementIntersectionDecoded answers, worked out on decoded geometry
// read where it lies: nothing copied, no value made.
enum ElementCrossingKind : int16_t {
  kCrossingNone = 0,    // the empty value
  kCrossingPoint = 1,   // the crossing nearest `near`, in p
  kCrossingEnds = 2,    // no crossing: an end the two share (0.001 units), if any
  kCrossingValues = 3,  // an answer only the values give (outlines, point elements)
};
int16_t ElementCrossingDecoded(const ValueGeom& ga, const ValueGeom& gb, PointF near, PointF& p);
// ElementIntersectionDecoded's answer as a point, on geometry read in
// place. aEnds / bEnds: the first and last point of a / b as ValueEndPoints
// gives them, or nullptr to read them from the value where needed. false
// where the answer is the empty value or holds no point.
bool ElementIntersectionPointDecoded(store::ValueHandle a, const ValueGeom& ga, const PointF* aEnds,
                                     store::ValueHandle b, const ValueGeom& gb, const PointF* bEnds,
                                     PointF near, PointF& p);
// As ElementIntersection, but a shared end point near the pick wins over a
// crossing, and a crossing more than 20 units from the pick is refused.
store::ValueHandle ElementIntersectionPick(store::ValueHandle a, store::ValueHandle b,
                                           store::ValueHandle near);

// A line as the queries read it, for callers that work a run of lines in
// plain points: its record as a decode gives it and its ends as
// ValueEndPoints gives them (an element reference's far end is worked out
// from its record, so the two may differ from the stored points in the
// last bits).
struct LineEnds {
  LineRec rec;
  PointF ends[2];
};
// The line a free line value made from the record `made` is, read back.
LineEnds LineEndsOfRecord(const LineRec& made);
// ElementIntersectionPick of two lines with a pick point, on plain lines:
// the same point, no value made; false where it answers the empty value.
bool LineIntersectionPick(const LineEnds& a, const LineEnds& b, PointF near, PointF& p);
// ElementFootPoint of p on a line, p also the near point, on a plain line;
// false where it answers the empty value.
bool LineFootPoint(const LineEnds& l, PointF p, PointF& foot);

}  // namespace geometry
