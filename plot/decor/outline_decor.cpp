// An outline drawn as one decorative line (see outline_decor.h).
#include "plot/decor/outline_decor.h"

#include <memory>

#include "display/draw/dev_points.h"
#include "display/input/pick.h"
#include "plot/decor/decor_screen.h"
#include "plot/output/plot_stream.h"
#include "store/environment/drawing_attributes.h"

namespace plot {

int16_t OutlineDecorDraw(const geometry::PointF* points, const int16_t* counts) {
  // Each -1 tells OutlineValueDraw to draw the outline plainly instead; a 0 from the decorative
  // drawing makes it stop there.
  if (points == nullptr || counts == nullptr) return -1;
  const int16_t style = store::DrawAttrsCurrent().lineStyle;
  if (style < store::kDecorStyleFirst || style > 255) return -1;
  const int16_t plotting = PlotStream().active;
  // A test pass, where the draw mode is not 0, is refused unless a plot is running, so picking
  // goes by the plain path.
  if (display::DrawModeGet() != 0 && plotting != 1 && plotting != 2) return -1;
  int32_t count = 0;
  const std::unique_ptr<geometry::PointF[]> run =
      display::DevPointsBuild(points, counts, 3, &count);
  if (run == nullptr) return -1;
  return DecorLineScreenDraw(run.get(), count);
}

}  // namespace plot
