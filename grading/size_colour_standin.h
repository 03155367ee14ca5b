// Stand-in for the size colours of the grading display, held here until
// grading is built: no size colours are loaded.
#pragma once

#include <cstdint>

namespace grading {

// 0 loads the size colours at start-up; nothing to load yet. 0.
int16_t SizeColorSet(int16_t mode);

}  // namespace grading
