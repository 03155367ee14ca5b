// Stand-in for the outline drawing of the plotting subsystem (combined,
// merged and hatched outlines, element kinds 40 to 42): the outline's parts
// are drawn as plain strokes, each part apart; no validity test and no
// hatching yet.
#pragma once

#include <cstdint>

namespace plot {

// data: the outline's points (x, y pairs); record[0] the point count,
// record[1] the part count, then each part's point count.
// Return the test result of the drawing.
int16_t OutlinePathDraw(const float* data, const int16_t* record);
int16_t OutlineValueDraw(const float* data, const int16_t* record);
int16_t OutlineHatchDraw(const float* data, const int16_t* record);

}  // namespace plot
