// Reading values back as geometry: any value decoded into the coordinates and
// counts the element store delivers (so that commands handle a picked element
// and a computed value alike), and a list resolved into free-standing
// geometry.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"
#include "store/values/value_lists.h"

namespace geometry {

// Decodes the value (through its first item) into the shapes the element
// store delivers: kind, counts/info and coordinates. Buffers of at least
// store::kValueGeometryInfoShorts and store::kValueGeometryFloats.
int16_t ValueGeometryGet(store::ValueHandle v, int16_t& kind, int16_t* info, float* coords);

// Every item resolved into free-standing geometry; one item gives the item.
store::ValueHandle ValueListResolve(store::ValueHandle list);

}  // namespace geometry
