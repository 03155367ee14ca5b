// The elastic line of the digitizer on the screen: the segment, box or curve
// that follows the cursor while a shape is being digitised.
#pragma once

#include <cstdint>

namespace digitize {

// Draws the elastic line (elastic_line_standin.h) in its view with line style
// 99, then restores the drawing settings. 1.
int16_t ElasticLineDraw();

}  // namespace digitize
