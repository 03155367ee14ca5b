// Stand-in for the outline drawing (see outline_draw_standin.h).
//
// The outlines are drawn part by part with display/element_draw.h's
// OutlinePartsDraw, through the display's segment path like every other
// element.
#include "plot/outline_draw_standin.h"

#include "display/element_draw.h"

namespace plot {

namespace {

int16_t Plain(const float* data, const int16_t* record) {
  return display::OutlinePartsDraw(reinterpret_cast<const geometry::PointF*>(data), record);
}

}  // namespace

int16_t OutlinePathDraw(const float* data, const int16_t* record) { return Plain(data, record); }
int16_t OutlineValueDraw(const float* data, const int16_t* record) { return Plain(data, record); }
int16_t OutlineHatchDraw(const float* data, const int16_t* record) { return Plain(data, record); }

}  // namespace plot
