// Stand-in for the one option of the element pick that the system page sets
// (page 0 group 17), held here until the pick reads it.
#pragma once

#include <cstdint>

namespace display {

// The 32-bit pick option: 1 or 0. Nothing reads it yet.
int32_t& PickOptionFlag();

}  // namespace display
