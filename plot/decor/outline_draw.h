// Outlines drawn: the segments of a combined, merged or hatched outline
// (kinds 40 to 42) on the current output, decorated when the current line
// style is decorative, and the hatching of a hatched outline on the screen,
// on the printer during plot output, or left out (with one notice a page)
// on a plotter.
//
// data holds the outline's points (x, y pairs); record its count shorts:
// total points, segment count n, the n segment counts, the extra byte count
// and, for kind 42, the hatch parameters (plot/decor/hatch_params.h).
#pragma once

#include <cstdint>

namespace plot {

// Draws the segments (2 points a segment, more a curve through at most the
// first 30). Counts that do not add up (more than 265 segments, a negative
// or too large segment count, segment counts past the total) are never
// drawn: 2 (nothing drawn). Otherwise the drawing's test result.
int16_t OutlinePathDraw(const float* data, const int16_t* record);
// The element drawing of an outline: one decorative line when the current
// line style is 101 to 255, else OutlinePathDraw.
int16_t OutlineValueDraw(const float* data, const int16_t* record);
// The hatching of a hatched outline; during a pick pass the hatched area is
// tested against the pick box (0 hit, 2 not). The test result.
int16_t OutlineHatchDraw(const float* data, const int16_t* record);
// What the display draws an outline element with: the hatching first for
// kind 42, then the outline itself.
int16_t OutlineElementDraw(int16_t kind, const float* data, const int16_t* record);

// The whole pixel step of hatch lines `spacing` x 0.1 world units apart on
// a view of `scale` world units per pixel.
int32_t HatchLineStep(float spacing, double scale);

}  // namespace plot
