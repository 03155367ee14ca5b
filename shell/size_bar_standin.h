// Stand-in for the size bars of the view windows as the window procedure and
// the pointer's axis lock use them.
#pragma once

#include <cstdint>

namespace shell {

// Clicks (modes 3 to 5, point as x in the low and y in the high 16 bits):
// 0 when done, 1 when the bar cannot be used or the point hits nothing; no
// bar is drawn yet, so always 1.
int16_t ViewSizeBarRun(int16_t mode, int32_t point);
// The view window whose drawn size bar holds the client point (bounds
// inclusive), 0 when none does; none is drawn yet.
int16_t SizeBarHit(const int16_t point[2]);

}  // namespace shell
