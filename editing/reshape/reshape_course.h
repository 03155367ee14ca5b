// Changes of an element's course near one of its ends: reshaped so that it
// runs through a moved point, two elements bent into their joint through a
// point on its bisector, and a curve rebuilt to leave a line at a right
// angle.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace editing {

// Moves the point value `moving` (in place) by the vector of the two
// points of `move`, then reshapes the element: its part on the moving
// point's side of the foot of `limit` (a point, or a pick whose pick point
// counts) becomes a curve from that foot,
// leaving it along the old direction, to the moved point, and the element
// becomes the smooth curve through 12 points of what remains plus that
// curve. ask = 1 shows the curve and asks first ("n" keeps the element);
// ask = 0 applies at once. *out (when given) the 12 points applied, or the
// element and the shown curve when not applied. 0.
int16_t CurveThroughPointReshape(int16_t ask, store::ValueHandle element, store::ValueHandle moving,
                                 store::ValueHandle limit, store::ValueHandle move,
                                 store::ValueHandle* out = nullptr);

// Rebuilds two elements that meet at a joint (the far end of the first) so
// that they run straight from their picked ends and bend through a point on
// the joint's bisector (half the distance to `point` from the joint) into
// the joint. 0; 1 when the inputs do not fit.
int16_t JointPointShift(store::ValueHandle first, store::ValueHandle second,
                        store::ValueHandle point);

// values[0] the curve to rebuild, values[1] the element to meet square,
// values[2] a point (optional: the curve's pick point) whose distance from
// the element sets the square stretch. The curve is rebuilt to leave the
// element square and join its old course, shown for dragging and stored. 0
// done; 1 refused (the part kept is no curve, the two do not cross).
int16_t CurveSquareToLineRun(const store::ValueHandle* values);

}  // namespace editing
