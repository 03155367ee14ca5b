// Stand-in for check marking, held here until the editing commands are
// built: no element is ever check-marked, so there is nothing to reset.
#pragma once

#include <cstdint>

namespace editing {

// 0 resets check marking at start-up. 0.
int16_t CheckColourMarkRun(int16_t mode);

}  // namespace editing
