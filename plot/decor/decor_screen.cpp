// Decorative lines drawn from world points.
#include "plot/decor/decor_screen.h"

#include <vector>

#include "display/draw/dev_draw.h"
#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/input/pick.h"
#include "display/draw/segment_batch.h"
#include "display/views/view.h"
#include "plot/decor/decor_line.h"
#include "plot/decor/fringel_calls.h"
#include "plot/output/pen_moves.h"
#include "plot/output/plot_printer.h"
#include "plot/plot_settings.h"
#include "plot/output/plot_stream.h"
#include "store/environment/environment_settings.h"

namespace plot {

namespace {
constexpr int16_t kDecorStyleLast = 255;
}  // namespace

int16_t DecorLinePlot(const geometry::PointF* points, int32_t count, int16_t style) {
  if (points == nullptr || count < 2 || style < display::kDecorStyleFirst ||
      style > kDecorStyleLast)
    return 0;
  if (!PlotSettings().toPrinter) {
    PlotPageNoticeShow("fringe2");
    return 0;
  }
  const platform::ui::Hdc dc = PrinterDc();
  if (dc == 0) return 0;
  // A unit scale of 0 counts as 1, because both the points and the pixel scale below are divided
  // by it.
  const float unit = store::UnitScale() != 0 ? store::UnitScale() : 1.0f;
  const geometry::PointF origin = PenMoves().origin;
  std::vector<int32_t> pairs;
  pairs.reserve(static_cast<size_t>(count) * 2);
  for (int32_t i = 0; i < count; ++i) {
    int32_t d[2];
    // The origin comes off before the division: x 30 with origin 10 and unit 10 maps as 2.
    PrinterPointMap((points[i].x - origin.x) / unit, (points[i].y - origin.y) / unit, d);
    pairs.push_back(d[0]);
    pairs.push_back(d[1]);
  }
  display::DevDrawContext c;
  c.dc = dc;
  c.kind = display::kDevPrinter;
  c.lineStyle = style;
  const int16_t colour = display::DrawAttrsCurrent().colour;
  // Colour 7 becomes palette entry 0 and any other moves up by 8, so 3 becomes 11.
  c.palette = colour == 7 ? int16_t{0} : static_cast<int16_t>(colour + 8);
  c.scaleX = c.scaleY = static_cast<float>(PrinterPixelsPerCm() / unit);
  display::DevFringeDraw(c, count, pairs.data());
  return 0;
}

int16_t DecorLineScreenDraw(const geometry::PointF* points, int32_t count) {
  display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  const int16_t style = attrs.lineStyle;
  if (points == nullptr || count < 2 || style < display::kDecorStyleFirst ||
      style > kDecorStyleLast)
    return 1;
  // From here the current style stays 1 on every return, including the plot and pick ones; the
  // decorative style lives on only in the local copy, which is why it is passed on as an argument.
  attrs.lineStyle = 1;
  if (PlotStream().active == 1 || PlotStream().active == 2)
    return DecorLinePlot(points, count, style);
  if (display::DrawModeGet() != 0) return -1;
  const display::ViewTransform tf = display::ViewTransformCurrent();
  std::vector<int32_t> xy;
  xy.reserve(static_cast<size_t>(count) * 2);
  for (int32_t i = 0; i < count; ++i) {
    int16_t s[2];
    display::ViewTransformApply(tf, points[i].x, points[i].y, s);
    // Only the last kept pixel is compared, so a line that comes back to an earlier pixel keeps
    // it. Points that all fall on one pixel leave a single pair, and DecorLineDcDraw draws nothing
    // for fewer than two.
    if (!xy.empty() && xy[xy.size() - 2] == s[0] && xy.back() == s[1]) continue;
    xy.push_back(s[0]);
    xy.push_back(s[1]);
  }
  const int16_t colour = display::PaletteIndexOfColour(attrs.colour);
  const platform::ui::Hdc dc = display::RubberPenSelect(1, colour, 1);
  if (dc == 0) return 1;
  // xy holds two numbers a point, so half its size is the count after dropping repeats, which can
  // be below the count passed in.
  DecorLineDcDraw(dc, colour, style, attrs.penKind, static_cast<int32_t>(xy.size() / 2), xy.data());
  return 0;
}

}  // namespace plot
