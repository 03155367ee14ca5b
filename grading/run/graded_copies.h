// Graded copies of an element: every graded size holds its own copy of each
// pattern line, tied to the base size's element (its master) by the master
// field of its index entry. The small routines the seam and notch code use
// to compare and align the copies: an element's mid point, its direction
// against a reference direction, and the reversal of its point order.
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace grading {

// The point at half the length of element n of work file 1, measured from
// its start, as a point value; the empty value for 0 or an element that
// has no such point.
store::ValueHandle GradingElementMidPoint(int16_t n);

// The same point as plain coordinates, reading the element once; false
// where GradingElementMidPoint gives the empty value.
bool GradingElementMidPointGet(int16_t n, geometry::PointF& p);
// The same, telling whether the point came straight from the element's
// record (a line or a notch mark): such a point changes only when the
// element itself is written, and reading it changed no other state (a
// curve's measure sets the curve expansion level).
bool GradingElementMidPointGet(int16_t n, geometry::PointF& p, bool& fromRecord);

// Modes of GradingEdgeAngle.
enum EdgeAngleMode : int16_t {
  kEdgeAngleKeep = 0,     // keep the direction as the reference
  kEdgeAngleCompare = 1,  // compare the direction with the reference
};
// Where GradingEdgeAngle takes the direction from.
enum EdgeAngleSource : int16_t {
  kEdgeFromPoints = 0,  // from points[0] to points[1]
  kEdgeFromValue = 1,   // from the value's start to its end
};

// The direction angle (0..2 pi) from the first to the second point. Keep:
// stores it in `reference` and gives 1. Compare: -1 when it differs from
// `reference` by a quarter to three quarters of a turn (both included:
// the copy runs against the reference), else 1.
int16_t GradingEdgeAngle(int16_t mode, int16_t source, store::ValueHandle value,
                         const geometry::PointF* points, float& reference);
// The first and second point GradingEdgeAngle takes from a value (source
// kEdgeFromValue). `line`: the value resolved into a line, whose ends change
// only when what it names is written, and whose reading set no other state
// than the curve expansion level (to 3).
void GradingEdgeEnds(store::ValueHandle value, geometry::PointF ends[2], bool& line);

// Reverses the point order of element n of work file 1 (a line's two ends,
// a curve's through-points with its trim pair) and rewrites it. 0; 1 when
// the element is no line or curve or cannot be read or written.
int16_t GradingElementReverse(int16_t n);

}  // namespace grading
