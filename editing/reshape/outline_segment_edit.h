// Reshaping one segment of a closed outline (kinds 40 to 42) by dragging its
// points, the neighbouring segments following at the shared ends.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace editing {

// The segment of the outline element nearest the point where the value was
// picked is dragged (drag mode as the point editing gives it); a neighbour's
// point lying on the segment's old first or last point (within 0.00001)
// moves with it, and the outline is rewritten whole. 0; 1 when there is no
// such segment, it is neither a line nor a curve, the outline cannot be read
// or the user abandoned the drag.
int16_t OutlineSegmentEdit(int16_t dragMode, int16_t element, store::ValueHandle value,
                           int16_t kind);

}  // namespace editing
