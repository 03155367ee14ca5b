// A drawing in a rectangle of the screen through a view window of its own:
// the list forms draw each listed file or template into its cell this way.
#pragma once

#include <cstdint>
#include <functional>

namespace display {

// Clears the rectangle, makes it the only view, fitted to box (x1, y1, x2,
// y2) at the zoom, draws with `draw` into it and puts the views and the
// drawing attributes back.
void RectViewDraw(int16_t left, int16_t top, int16_t right, int16_t bottom, const float box[4],
                  float zoom, const std::function<void()>& draw);

}  // namespace display
