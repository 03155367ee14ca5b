// Decorative lines drawn on the screen from world points (while a plot job
// is written, PlotActive, they are not drawn).
//
// Stand-in: the plotting subsystem is not built yet. On the screen the line
// goes through DecorLineDcDraw (itself a plain polyline for now); while plot
// output runs nothing can be plotted, so the line is reported as not drawn
// (docs/stand-ins.md).
#pragma once

#include <cstdint>

#include "geometry/records.h"

namespace plot {

// Draws the world points as one decorative line in the current line style
// (101..255) on the main window, the points turned into pixels of the
// current view (a pixel equal to the one before it dropped); the current
// line style becomes 1 (solid). 0 when drawn; -1 during a pick pass; 1 when
// the style is not decorative, there are fewer than 2 points, there is no
// window to draw on, or plot output is running.
int16_t DecorLineScreenDraw(const geometry::PointF* points, int32_t count);

void DecorScreenStandinReset();

}  // namespace plot
