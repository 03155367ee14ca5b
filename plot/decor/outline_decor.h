// Decorated outlines on the screen: an outline drawn as one decorative line.
#pragma once

#include <cstdint>

#include "geometry/records.h"

namespace plot {

// Draws the outline (counts and points as decoded) as one decorative line
// when the current line style is decorative (101..255) and the drawing is
// for real or plot output is running: its segments one after another, those
// of more than 2 points expanded as curves at level 3, at most 2000 points
// (display::DevPointsBuild).
// The result of the decorative-line drawing, or -1 when nothing was drawn.
int16_t OutlineDecorDraw(const geometry::PointF* points, const int16_t* counts);

}  // namespace plot
