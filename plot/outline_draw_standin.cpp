// Stand-in for the outline drawing (see outline_draw_standin.h).
//
// The outlines are drawn with display/element_draw.h's PolylineDraw,
// through the display's segment path like every other element.
#include "plot/outline_draw_standin.h"

#include <algorithm>

#include "display/element_draw.h"
#include "store/element_records.h"

namespace plot {

namespace {

int16_t Plain(const float* data, const int16_t* record) {
  const int16_t count[1] = {std::clamp<int16_t>(record[0], 0, store::kOutlineMaxPoints)};
  return display::PolylineDraw(reinterpret_cast<const geometry::PointF*>(data), count);
}

}  // namespace

int16_t OutlinePathDraw(const float* data, const int16_t* record) { return Plain(data, record); }
int16_t OutlineValueDraw(const float* data, const int16_t* record) { return Plain(data, record); }
int16_t OutlineHatchDraw(const float* data, const int16_t* record) { return Plain(data, record); }

}  // namespace plot
