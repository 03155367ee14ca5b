// The measuring operations of the information page that belong to the
// editing operations, held here until those are built.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace editing {

// The area of the closed outline picked in items, shown by the caller. Not
// available yet: told, and a negative answer (no area).
float AreaShowRun(store::ValueHandle items);

}  // namespace editing
