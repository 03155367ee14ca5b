// Stand-in decorative lines on the screen (see decor_screen_standin.h).
//
// Calls down into display (draw attributes, drawing mode, the current view's
// transform, palette indices) and store (the main window's context through
// the segment batch's pen).
#include "plot/decor_screen_standin.h"

#include <vector>

#include "display/draw_attrs.h"
#include "display/element_draw.h"
#include "display/pick.h"
#include "display/view.h"
#include "plot/decor_line.h"
#include "plot/plot_stream.h"
#include "display/segment_batch.h"

namespace plot {

namespace {

constexpr int16_t kDecorStyleLast = 255;

}  // namespace

void DecorScreenStandinReset() { PlotActive() = 0; }

int16_t DecorLineScreenDraw(const geometry::PointF* points, int32_t count) {
  display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  const int16_t style = attrs.lineStyle;
  if (points == nullptr || count < 2 || style < display::kDecorStyleFirst ||
      style > kDecorStyleLast)
    return 1;
  attrs.lineStyle = 1;
  // Nothing can be plotted yet: the line is not drawn.
  if (PlotActive() == 1 || PlotActive() == 2) return 1;
  if (display::DrawModeGet() != 0) return -1;
  const display::ViewTransform tf = display::ViewTransformCurrent();
  std::vector<int32_t> xy;
  xy.reserve(static_cast<size_t>(count) * 2);
  for (int32_t i = 0; i < count; ++i) {
    int16_t s[2];
    display::ViewTransformApply(tf, points[i].x, points[i].y, s);
    if (!xy.empty() && xy[xy.size() - 2] == s[0] && xy.back() == s[1]) continue;
    xy.push_back(s[0]);
    xy.push_back(s[1]);
  }
  const int16_t colour = display::PaletteIndexOfColour(attrs.colour);
  const platform::ui::Hdc dc = display::RubberPenSelect(1, colour, 1);
  if (dc == 0) return 1;
  DecorLineDcDraw(dc, colour, style, attrs.penKind, static_cast<int32_t>(xy.size() / 2), xy.data());
  return 0;
}

}  // namespace plot
