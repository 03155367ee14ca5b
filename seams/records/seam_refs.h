// Element references of work file 1 as the seam code passes them around.
#pragma once

#include <cstdint>

#include "geometry/values/value_measure.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"

namespace seams {

// A reference to element n of work file 1; the empty value for 0.
inline store::ValueHandle SeamRef(int16_t element) {
  return element > 0 ? geometry::ElementRefValueMake(1, 0, element, 0.0f, 0.0f)
                     : store::ValueEmpty();
}

// The element of work file 1 the value's first item refers to; 0 for
// anything else.
inline int16_t SeamElementOf(store::ValueHandle v) {
  int16_t file = 0, element = 0;
  if (store::ValueElementRef(store::ValueListItems(v, 1, 1), file, element) != 0 || file != 1)
    return 0;
  return element;
}

}  // namespace seams
