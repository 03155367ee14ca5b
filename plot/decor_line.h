// Decorative lines drawn on a device context.
//
// Stand-in: the decorative-line library is not built yet, so a decorative
// line is drawn as a plain polyline with the context's current pen
// (docs/stand-ins.md).
#pragma once

#include <cstdint>

#include "platform/ui/types.h"

namespace plot {

// Draws a decorative line along count points (x, y pairs of 32-bit values) on
// the device context with the line id subStyle * 1000 + style in the palette
// colour.  A style below 100 returns at once.  No failure is reported.
void DecorLineDcDraw(platform::ui::Hdc dc, int16_t colour, int16_t style, int16_t subStyle,
                     int32_t count, const int32_t* points);

}  // namespace plot
