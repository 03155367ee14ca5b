// The view-state block of a work file <-> the live view table. Layout
// (little-endian, rows are slots 1 to 6 of the parallel view tables):
//   0 current slot | 2 view count | 4 grid setting | 6 two layout shorts
//  10 window order (slot of window 1..6)  | 22 rectangles (4 shorts each)
//  70 world boxes of slots 1..6 and the test box (4 floats each)
// 182 scales | 206 grid modes | 218 grid origins (x, y) | 266 grid steps (x, y)
// 314 sizes shown (16 words each) | 506 work file shown | 518, 520 options
// The store code that still reads the block's copy in
// display/store_display_standin.h gets it after every pack and unpack.
#include "display/view_state.h"

#include <cmath>
#include <cstring>

#include "store/drawing_attributes.h"
#include "display/view.h"
#include "platform/ui/window.h"
#include "store/le_codec.h"
#include "store/screen_services.h"

namespace display {
inline namespace core {

namespace {

constexpr int kCurrentAt = 0;
constexpr int kCountAt = 2;
constexpr int kGridSettingAt = 4;
constexpr int kLayoutAt = 6;
constexpr int kOrderAt = 10;
constexpr int kRectAt = 22;
constexpr int kWorldAt = 70;
constexpr int kScaleAt = 182;
constexpr int kGridModeAt = 206;
constexpr int kGridOriginAt = 218;
constexpr int kGridStepAt = 266;
constexpr int kSizesAt = 314;
constexpr int kWorkFileAt = 506;
constexpr int kOptionAt = 518;
constexpr int kOption2At = 520;

constexpr float kFreshGridStep = 5.0f;

ViewStateKept gKept;

using store::LeFloatGet;
using store::LeFloatPut;
using store::LeShortGet;
using store::LeShortPut;

void BoxPut(uint8_t* p, const geometry::BoundBox& b) {
  LeFloatPut(p, b.xmin);
  LeFloatPut(p + 4, b.ymin);
  LeFloatPut(p + 8, b.xmax);
  LeFloatPut(p + 12, b.ymax);
}

geometry::BoundBox BoxGet(const uint8_t* p) {
  return {LeFloatGet(p), LeFloatGet(p + 4), LeFloatGet(p + 8), LeFloatGet(p + 12)};
}

bool BoxUsable(const geometry::BoundBox& b) {
  return std::isfinite(b.xmin) && std::isfinite(b.ymin) && std::isfinite(b.xmax) &&
         std::isfinite(b.ymax) && b.xmax > b.xmin && b.ymax > b.ymin;
}

bool RectUsable(const ViewRect& r) { return r.right > r.left && r.bottom > r.top; }

float FiniteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// The order must name each of the slots 1..count once; anything else is
// replaced by the plain order, which the re-sort then puts by size.
bool OrderUsable(const int16_t* order, int16_t count) {
  bool seen[kViewStateRows + 1] = {};
  for (int16_t n = 1; n <= count; ++n) {
    const int16_t slot = order[n];
    if (slot < 1 || slot > count || seen[slot]) return false;
    seen[slot] = true;
  }
  return true;
}

}  // namespace

ViewStateKept& ViewStateKeptCurrent() { return gKept; }

void ViewStatePack(uint8_t* b) {
  const ViewTable& t = ViewTableCurrent();
  std::memset(b, 0, kViewStateBlockBytes);
  LeShortPut(b + kCurrentAt, t.currentSlot);
  LeShortPut(b + kCountAt, t.viewCount);
  LeShortPut(b + kGridSettingAt, gKept.gridSetting);
  LeShortPut(b + kLayoutAt, gKept.layout[0]);
  LeShortPut(b + kLayoutAt + 2, gKept.layout[1]);
  for (int s = 1; s <= kViewStateRows; ++s) {
    const int i = s - 1;
    LeShortPut(b + kOrderAt + 2 * i, t.windowSlot[s]);
    const ViewRect& r = t.rect[s];
    LeShortPut(b + kRectAt + 8 * i, r.left);
    LeShortPut(b + kRectAt + 8 * i + 2, r.top);
    LeShortPut(b + kRectAt + 8 * i + 4, r.right);
    LeShortPut(b + kRectAt + 8 * i + 6, r.bottom);
    BoxPut(b + kWorldAt + 16 * i, t.world[s]);
    LeFloatPut(b + kScaleAt + 4 * i, t.scale[s]);
    LeShortPut(b + kGridModeAt + 2 * i, t.gridMode[s]);
    LeFloatPut(b + kGridOriginAt + 8 * i, t.gridOrigin[s].x);
    LeFloatPut(b + kGridOriginAt + 8 * i + 4, t.gridOrigin[s].y);
    LeFloatPut(b + kGridStepAt + 8 * i, t.gridStep[s].x);
    LeFloatPut(b + kGridStepAt + 8 * i + 4, t.gridStep[s].y);
    for (int w = 0; w < kSizeWords; ++w)
      LeShortPut(b + kSizesAt + 2 * (kSizeWords * i + w), static_cast<int16_t>(t.sizesShown[s][w]));
    LeShortPut(b + kWorkFileAt + 2 * i, t.displayMode[s]);
  }
  // The test box stands where a seventh window's box would be.
  BoxPut(b + kWorldAt + 16 * kViewStateRows, t.testBox);
  LeShortPut(b + kOptionAt, gKept.displayOption);
  LeShortPut(b + kOption2At, gKept.displayOption2);
}

void ViewStateUnpack(const uint8_t* b) {
  ViewTable& t = ViewTableCurrent();
  gKept.gridSetting = LeShortGet(b + kGridSettingAt);
  gKept.layout[0] = LeShortGet(b + kLayoutAt);
  gKept.layout[1] = LeShortGet(b + kLayoutAt + 2);
  gKept.displayOption = LeShortGet(b + kOptionAt);
  gKept.displayOption2 = LeShortGet(b + kOption2At);

  int16_t count = LeShortGet(b + kCountAt);
  if (count < 1 || count > kViewStateRows) count = 1;
  int16_t order[kViewStateRows + 1] = {};
  for (int n = 1; n <= kViewStateRows; ++n) order[n] = LeShortGet(b + kOrderAt + 2 * (n - 1));
  const bool orderUsable = OrderUsable(order, count);

  // The windows of the file replace every window there is now.
  const geometry::BoundBox fallbackBox = t.world[ViewSlotOf(1) != 0 ? ViewSlotOf(1) : 1];
  bool rectsUsable = true;
  for (int16_t s = 1; s <= kViewStateRows; ++s) {
    const int i = s - 1;
    ViewRect r{LeShortGet(b + kRectAt + 8 * i), LeShortGet(b + kRectAt + 8 * i + 2),
               LeShortGet(b + kRectAt + 8 * i + 4), LeShortGet(b + kRectAt + 8 * i + 6)};
    if (s <= count && !RectUsable(r)) rectsUsable = false;
    t.rect[s] = r;
    t.world[s] = BoxGet(b + kWorldAt + 16 * i);
    t.scale[s] = LeFloatGet(b + kScaleAt + 4 * i);
    const int16_t mode = LeShortGet(b + kGridModeAt + 2 * i);
    t.gridMode[s] = (mode >= 0 && mode <= 4) ? mode : 0;
    t.gridOrigin[s] = {FiniteOr(LeFloatGet(b + kGridOriginAt + 8 * i), 0.0f),
                       FiniteOr(LeFloatGet(b + kGridOriginAt + 8 * i + 4), 0.0f)};
    geometry::PointF step{LeFloatGet(b + kGridStepAt + 8 * i),
                          LeFloatGet(b + kGridStepAt + 8 * i + 4)};
    if (!(std::isfinite(step.x) && step.x >= kGridStepMin)) step.x = kFreshGridStep;
    if (!(std::isfinite(step.y) && step.y >= kGridStepMin)) step.y = kFreshGridStep;
    t.gridStep[s] = step;
    for (int w = 0; w < kSizeWords; ++w)
      t.sizesShown[s][w] =
          static_cast<uint16_t>(LeShortGet(b + kSizesAt + 2 * (kSizeWords * i + w)));
    const int16_t file = LeShortGet(b + kWorkFileAt + 2 * i);
    t.displayMode[s] = (file == 1 || file == 2) ? file : 1;
  }
  const geometry::BoundBox test = BoxGet(b + kWorldAt + 16 * kViewStateRows);
  if (BoxUsable(test)) t.testBox = test;

  t.maxViewCount = kViewSlotMax;
  t.viewCount = count;
  for (int16_t n = 1; n <= kViewSlotMax; ++n)
    t.windowSlot[n] = n <= count ? (orderUsable ? order[n] : n) : 0;
  if (!orderUsable) {
    int16_t window = 1, found = 0;
    ViewWindowManage(0, &window, nullptr, &found);
  }

  // A box or scale that is no number is fitted anew from what is usable; a
  // file whose rectangles are empty gets the single-window layout.
  if (!rectsUsable) {
    const int16_t first = ViewSlotOf(1);
    if (!BoxUsable(t.world[first])) t.world[first] = fallbackBox;
    ViewLayoutArrange(1);
    count = t.viewCount;
  }
  for (int16_t s = 1; s <= count; ++s) {
    const float sc = t.scale[s];
    if (BoxUsable(t.world[s]) && std::isfinite(sc) && sc >= kScaleMin && sc <= kScaleMax) continue;
    const geometry::BoundBox box = BoxUsable(t.world[s]) ? t.world[s] : fallbackBox;
    ViewBoxFit(t.rect[s], box, &t.world[s], &t.scale[s]);
  }

  int16_t current = LeShortGet(b + kCurrentAt);
  if (current < 1 || current > t.viewCount) current = ViewSlotOf(1);
  int16_t window = 1;
  for (int16_t n = 1; n <= t.viewCount; ++n)
    if (t.windowSlot[n] == current) window = n;
  ViewSelect(window);
  uint8_t restored[kViewStateBlockBytes];
  ViewStatePack(restored);

  const platform::ui::Hwnd main = store::ScreenWindow();
  if (main != 0) platform::ui::WindowInvalidate(main, nullptr);
}

}  // namespace core
}  // namespace display
