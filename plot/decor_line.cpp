// Stand-in decorative lines: a plain polyline along the points (see
// decor_line.h).
#include "plot/decor_line.h"

#include <vector>

#include "platform/ui/gdi.h"

namespace plot {

void DecorLineDcDraw(platform::ui::Hdc dc, int16_t /*colour*/, int16_t style, int16_t /*subStyle*/,
                     int32_t count, const int32_t* points) {
  if (style < 100 || count < 2 || points == nullptr) return;
  std::vector<platform::ui::Point> line(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i)
    line[static_cast<size_t>(i)] = {points[2 * i], points[2 * i + 1]};
  platform::ui::Polyline(dc, line.data(), count);
}

}  // namespace plot
