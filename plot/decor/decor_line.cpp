// Decorative lines drawn on a device context through the Fringel library.
#include "plot/decor/decor_line.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "display/draw/dev_draw.h"
#include "display/draw_attrs.h"
#include "display/draw/screen_palette.h"
#include "display/views/view.h"
#include "fringel/fringel.h"
#include "plot/decor/fringel_calls.h"

namespace plot {

void DecorLineDcDraw(platform::ui::Hdc dc, int16_t colour, int16_t style, int16_t subStyle,
                     int32_t count, const int32_t* points) {
  namespace ui = platform::ui;
  if (style < 100 || count < 2 || points == nullptr) return;
  display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  const int16_t keptStyle = attrs.lineStyle;
  // The library call runs with the shared line style at 1 and the old style goes back after it, so
  // a return added in between has to restore it too.
  attrs.lineStyle = 1;
  const std::string folder = display::FringeFolderGet();
  char name[fringel::kNameBytes] = {};
  FringelParamBlock block = fringel::BlockMake();
  std::memcpy(block.folder, folder.data(),
              std::min<size_t>(folder.size(), fringel::kFolderBytes - 1));
  const ui::ColorRef rgb = display::PaletteColour(colour);
  block.lineRgb[0] = ui::RgbRed(rgb);
  block.lineRgb[1] = ui::RgbGreen(rgb);
  block.lineRgb[2] = ui::RgbBlue(rgb);
  // The start position fills the thousands: style 105 with subStyle 2 gives 2105.
  block.lineId = style + 1000 * subStyle;
  block.nameBuffer = name;
  block.dc = dc;
  block.pointCount = count;
  block.points = points;
  const display::ViewTransform tf = display::ViewTransformCurrent();
  // A width of 30 at scale 4 gives 7.5, cut to 7 below; a zero or negative scale gives 0 instead
  // of dividing. The clamp bounds the value before the cast to int32_t.
  const double size = tf.scale > 0 ? display::FringeWidthGet() / tf.scale : 0.0;
  block.sizeAlong = static_cast<int32_t>(std::trunc(std::clamp(size, 0.0, 1e6)));
  block.sizeAcross = block.sizeAlong;
  const display::ViewTable& views = display::ViewTableCurrent();
  // A drawSlot outside 1 to 16 is pulled to the nearer end, which keeps the index in that range.
  const display::ViewRect& r = views.rect[std::clamp<int16_t>(views.drawSlot, 1, 16)];
  const int32_t clip[4] = {r.left, r.top, r.right, r.bottom};
  block.clipRect = clip;
  FringelGuardedCall(FringelDraw, block);
  attrs.lineStyle = keptStyle;
}

}  // namespace plot
