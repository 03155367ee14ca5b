// Stand-in for the decorative-line and hatching library, held here until it
// is built: a decorative line is drawn as a plain polyline in the block's
// line colour, and hatching draws nothing.
#include <algorithm>
#include <vector>

#include "fringel/fringel.h"
#include "platform/ui/gdi.h"

namespace {

namespace ui = platform::ui;

// More device points than any drawing hands over; a count beyond it is a
// damaged block.
constexpr int32_t kPointsMax = 1 << 20;

int Channel(const uint8_t* block, int offset) {
  return std::clamp<int32_t>(fringel::BlockInt(block, offset), 0, 255);
}

}  // namespace

extern "C" int32_t FringelDraw(void* blockPointer) {
  if (blockPointer == nullptr) return 0;
  const auto* block = static_cast<const uint8_t*>(blockPointer);
  const int32_t count = fringel::BlockInt(block, fringel::kPointCount);
  const uint8_t* data = fringel::BlockRef(block, fringel::kPointsRef);
  const ui::Hdc dc = static_cast<ui::Hdc>(fringel::BlockInt(block, fringel::kDc));
  if (data == nullptr || count < 2 || count > kPointsMax || dc == 0) return 0;
  std::vector<ui::Point> points(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    points[static_cast<size_t>(i)] =
        ui::Point{fringel::BlockInt(data, 8 * i), fringel::BlockInt(data, 8 * i + 4)};
  }
  const ui::ColorRef colour =
      ui::Rgb(Channel(block, fringel::kLineRgb), Channel(block, fringel::kLineRgb + 4),
              Channel(block, fringel::kLineRgb + 8));
  const ui::Hgdi pen = ui::PenCreate(ui::PenStyle::Solid, 1, colour);
  const ui::Hgdi old = ui::ObjectSelect(dc, pen);
  const int drawn = ui::Polyline(dc, points.data(), count);
  // A context that had no pen draws with none again.
  ui::ObjectSelect(dc, old != 0 ? old : ui::StockObjectGet(ui::StockObject::NullPen));
  ui::ObjectDelete(pen);
  return drawn == 0 ? 1 : 0;
}

extern "C" int32_t HatchingDraw(void*) { return 0; }
