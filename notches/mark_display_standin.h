// Stand-in for the display mode of the notch and seam-allowance marks, held
// here until the marks are built: the mode steps, nothing is drawn.
#pragma once

#include <cstdint>

namespace notches {

// 0 resets the mode (start-up), 1 steps to the next mode (after 4 back to
// 0), any other mode would draw the marks of the current mode (no marks are
// drawn yet). 0.
int16_t MarkDisplayModeCycle(int16_t mode);
int16_t MarkDisplayMode();

}  // namespace notches
