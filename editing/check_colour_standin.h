// Stand-in for temporary placement with check colours, held here until the
// editing commands are built: no element is ever check-marked, so the
// start-up reset has nothing to reset and the commands are not available.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace editing {

// Mode 0 resets check marking at start-up (0). Modes 1 and up give elements
// check colours and line kinds or take them back: not available yet (says
// so, 1: the command ends).
int16_t TemporaryPlacementRun(int16_t mode, const store::ValueHandle* values = nullptr,
                              int16_t count = 0);

}  // namespace editing
