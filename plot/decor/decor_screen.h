// Decorative lines drawn from world points: on the screen through the
// library, and while a plot is written on the printer's page (a plotter
// cannot draw them: one notice a page).
#pragma once

#include <cstdint>

#include "geometry/records.h"

namespace plot {

// Draws the world points as one decorative line in the current line style
// (101..255); the current line style becomes 1 (solid). On the screen the
// points become pixels of the current view (a pixel equal to the one before
// it dropped) and are drawn on the main window with the start position of
// the current pen kind. 0 when drawn (or handed to plot output); -1 during
// a pick pass (the caller draws and tests plain strokes); 1 when the style
// is not decorative, there are fewer than 2 points or no window.
int16_t DecorLineScreenDraw(const geometry::PointF* points, int32_t count);

// A decorative line during plot output: on the printer it is drawn through
// the library at the plot's place and scale; on a plotter "fringe2" is shown
// once a page. 0.
int16_t DecorLinePlot(const geometry::PointF* points, int32_t count, int16_t style);

}  // namespace plot
