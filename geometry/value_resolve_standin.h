// Free-standing copies of values, held here until the value-level geometry
// (offsets, lengths and resolution of values) is built.
#pragma once

#include "store/value_heap.h"

namespace geometry {

// A new free value with the same geometry as the value (an element
// reference is read from the store): points, lines and arcs through
// ValueFromGeometry, curves, polylines and notch marks through
// ValueFromArrays; the empty value for the empty value and kinds 4 to 6.
store::ValueHandle ValueResolve(store::ValueHandle v);

}  // namespace geometry
