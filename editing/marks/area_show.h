// The area enclosed by a picked outline, for the area command of the
// information page.
#pragma once

#include "store/values/value_heap.h"

namespace editing {

// items: the picked values in pick order. Two points give the rectangle
// they span; otherwise the lines, arcs and curves among the items, in
// order, form a closed chain, each meeting the next (and the last the
// first) at a crossing or a shared end. The area, or 0 when fewer than three
// such elements are given or the same element follows itself (after the
// "menseki2" box).
float AreaShowRun(store::ValueHandle items);

}  // namespace editing
