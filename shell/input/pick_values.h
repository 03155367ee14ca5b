// The pick values every input step hands back: element references (kind 54)
// and screen pick positions (kind 55), and the program-wide last point that
// relative typed coordinates start from.
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace shell {

// Mode +-1 makes an element reference, +-2 a screen pick position; with a
// negative mode no positions are kept and the view is 0. The empty value for
// any other mode or when the heap refuses the records.
store::ValueHandle ValueListMake(int16_t mode, const int16_t screen[2],
                                 const geometry::PointF* world, int16_t view, int16_t file,
                                 int16_t element);
// A reference without pick position; empty for an element below 1.
store::ValueHandle ValueListSingle(int16_t file, int16_t element);

// The last point made or collected (kept with the work-file environment).
geometry::PointF LastPoint();
void LastPointSet(geometry::PointF p);

}  // namespace shell
