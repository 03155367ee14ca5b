// A piece reshaped along a path running through it: cut along the path and
// across it, and the slices on each side moved away from the path, each
// along the path's normal at its own place.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace editing {

// values[0] the two corners of a window around the piece, values[1] the
// path, values[2] the cross cuts, values[3] and values[4] the amounts for
// the side of a point asked with "qamov11" and for the other side. 0 done;
// 1 when no cross cut was picked ("qamov12", nothing changed), no point
// was given or the inputs do not fit.
int16_t MoveAlongRun(const store::ValueHandle* values);

}  // namespace editing
