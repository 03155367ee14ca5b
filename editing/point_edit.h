// Point editing of single elements: a control point inserted into a curve,
// a value label or a line (which becomes a curve), a point deleted from a
// curve and graded copies shifted size by size onto a reference point. The
// temporary graduated scale along an element is the display's
// (display/views/scale_marks.h): the drafting blocks draw it too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace editing {

// Inserts a point, asked with "qpadd1", into the element picked in
// values[0]: a line becomes a 3-point curve under a new number (values[0]
// then refers to it), a curve gets the point in the segment nearest to it.
// 0 done; 1 refused (another kind, a curve that already has the most points
// a stored curve holds, "qpadd2", or no point given).
int16_t PointAddRun(store::ValueHandle* values);

// Deletes the point nearest to the one asked with "qpdel1" from the curve
// picked in values[0]. 0 done; 1 refused (not a curve of more than 3
// points, no point given).
int16_t PointDeleteRun(store::ValueHandle* values);

// The index (0 to n) before which a point p goes into the point list: the
// segment whose line is nearest to p among those whose foot lies in the
// segment's box (the later one on equal distances); 0 when none.
int PointInsertIndex(const geometry::PointF* points, int n, geometry::PointF p);

// Moves the elements of `list` of each target's size (other than the
// reference's size) so that that target's reference point lands on the
// reference's (each the end nearer its pick point). 0 done; 1 for an empty
// list, reference or targets, or a reference that is no point, line, arc or
// curve.
int16_t ListShiftToElement(store::ValueHandle list, store::ValueHandle reference,
                           store::ValueHandle targets);

}  // namespace editing
