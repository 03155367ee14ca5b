// Decorative lines drawn on a device context through the Fringel library.
#pragma once

#include <cstdint>

#include "platform/ui/types.h"

namespace plot {

// Draws the decorative line of register `style` with start position
// `subStyle` (1 centre, 2 left, 3 right; line id style + 1000 x subStyle)
// along count device points (x, y pairs) in the palette colour, sized by the
// current decorative width over the view scale and clipped to the current
// view. A style below 100 draws nothing; so does a call while another
// library call runs.
void DecorLineDcDraw(platform::ui::Hdc dc, int16_t colour, int16_t style, int16_t subStyle,
                     int32_t count, const int32_t* points);

}  // namespace plot
