// Stand-in for the decorative lines of the library, held here until they are
// built: a decorative line is drawn as a plain polyline in the block's line
// colour, no register file exists, and the three decorative-line dialogs do
// not open.
#include <algorithm>
#include <vector>

#include "fringel/fringel.h"
#include "platform/ui/gdi.h"

namespace {

namespace ui = platform::ui;

// More device points than any drawing hands over; a count beyond it is a
// damaged block.
constexpr int32_t kPointsMax = 1 << 20;

int Channel(int32_t value) { return std::clamp<int32_t>(value, 0, 255); }

}  // namespace

extern "C" int32_t FringelDraw(FringelParamBlock* block) {
  if (block == nullptr) return 0;
  const int32_t count = block->pointCount;
  if (block->points == nullptr || count < 2 || count > kPointsMax || block->dc == 0) return 0;
  std::vector<ui::Point> points(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i)
    points[static_cast<size_t>(i)] = ui::Point{block->points[2 * i], block->points[2 * i + 1]};
  const ui::ColorRef colour =
      ui::Rgb(Channel(block->lineRgb[0]), Channel(block->lineRgb[1]), Channel(block->lineRgb[2]));
  const ui::Hgdi pen = ui::PenCreate(ui::PenStyle::Solid, 1, colour);
  const ui::Hgdi old = ui::ObjectSelect(block->dc, pen);
  const int drawn = ui::Polyline(block->dc, points.data(), count);
  // A context that had no pen draws with none again.
  ui::ObjectSelect(block->dc, old != 0 ? old : ui::StockObjectGet(ui::StockObject::NullPen));
  ui::ObjectDelete(pen);
  return drawn == 0 ? 1 : 0;
}

extern "C" int32_t FringelIsEnable(FringelParamBlock*) { return 0; }
extern "C" int32_t FringelPaternMake(FringelParamBlock*) { return 0; }
extern "C" int32_t FringelRegister(FringelParamBlock*) { return 0; }
extern "C" int32_t FringelSelect(FringelParamBlock*) { return 0; }
