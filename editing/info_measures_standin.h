// The chain-span measure of the information page, held here until it is
// built.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace editing {

// The length along the chain from the first element through the second to
// the third, starting at the pick point. Not available yet: told, and a
// negative answer (no length).
float ChainSpanLengthMeasure(store::ValueHandle first, store::ValueHandle second,
                             store::ValueHandle third, store::ValueHandle pickPoint);

}  // namespace editing
