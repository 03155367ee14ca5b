// Stand-in for the named areas as the view commands use them: the area
// table of the drawing is kept by the store (store/drawing_attributes.h).
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace display {

// The area commands of the view menu (group 7): tells the user they are not
// available yet and answers 1 (the command ends, nothing changed).
int16_t AreaMenuCommand(int16_t item, int16_t views, const store::ValueHandle* values);
// 1 the box of the area of that name (blank-padded to 12 bytes; "before"
// is the previous view); 6 the box of the first area that holds the point
// (name ignored). 0 found, 1 none.
int16_t AreaTableAccess(int16_t mode, const char* name, const float point[2], float box[4]);

}  // namespace display
