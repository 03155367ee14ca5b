// Picking the elements around a point or inside a box given as point values:
// the box picks of the input steps, the chain and contour tracing and the
// piece-outline assembly.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace shell {

// Mode 0 picks around first with the pick aperture; 1 every element inside
// the box first-second, 2 inside or crossing it, 3 wholly outside it. The
// view is first's view when it has one, else the current view. The list of
// element references; empty when first is no point, or when mode is not 0
// and second is no point.
store::ValueHandle PickListInBox(int16_t mode, store::ValueHandle first, store::ValueHandle second);

// Every element of the current grading size inside or crossing a small box
// (3 pixels of the current view each way, at the interface scale) around the
// world point (x, y). Every view is left showing only the current size. *out
// gets the list; returns the number of elements in it.
int16_t PickBoxAtPoint(float x, float y, store::ValueHandle* out);

}  // namespace shell
