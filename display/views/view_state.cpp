// The view-state block of a work file <-> the live view table. Layout
// (little-endian, rows are slots 1 to 6 of the parallel view tables):
//   0 current slot | 2 view count | 4 grid setting | 6 two layout shorts
//  10 window order (slot of window 1..6)  | 22 rectangles (4 shorts each)
//  70 world boxes of slots 1..6 and the test box (4 floats each)
// 182 scales | 206 grid modes | 218 grid origins (x, y) | 266 grid steps (x, y)
// 314 sizes shown (16 words each) | 506 work file shown | 518, 520 options
// The store code that still reads the block's copy in
// display/store_display_standin.h gets it after every pack and unpack.
#include "display/views/view_state.h"

#include <cmath>
#include <cstring>

#include "store/environment/drawing_attributes.h"
#include "display/input/input_state.h"
#include "display/views/view.h"
#include "platform/ui/window.h"
#include "store/files/le_codec.h"
#include "store/screen_services.h"
#include "display/views/window_list_modes.h"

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

// The block as stored, one row per slot 1..6; the world boxes hold a seventh
// row, the test box.
struct ViewStateRecord {
  int16_t current = 0;
  int16_t count = 0;
  int16_t gridSetting = 0;
  int16_t layout[2] = {};
  int16_t order[kViewStateRows] = {};
  ViewRect rect[kViewStateRows] = {};
  geometry::BoundBox world[kViewStateRows + 1] = {};
  float scale[kViewStateRows] = {};
  int16_t gridMode[kViewStateRows] = {};
  geometry::PointF gridOrigin[kViewStateRows] = {};
  geometry::PointF gridStep[kViewStateRows] = {};
  uint16_t sizes[kViewStateRows][kSizeWords] = {};
  int16_t workFile[kViewStateRows] = {};
  int16_t option = 0;
  int16_t option2 = 0;
};

template <typename Io, typename R>
void ViewStateFields(Io&& io, R& r) {
  io.Short(kCurrentAt, r.current);
  io.Short(kCountAt, r.count);
  io.Short(kGridSettingAt, r.gridSetting);
  io.Shorts(kLayoutAt, r.layout, 2);
  io.Shorts(kOrderAt, r.order, kViewStateRows);
  for (int i = 0; i < kViewStateRows; ++i) {
    io.Short(kRectAt + 8 * i, r.rect[i].left);
    io.Short(kRectAt + 8 * i + 2, r.rect[i].top);
    io.Short(kRectAt + 8 * i + 4, r.rect[i].right);
    io.Short(kRectAt + 8 * i + 6, r.rect[i].bottom);
    io.Float(kGridOriginAt + 8 * i, r.gridOrigin[i].x);
    io.Float(kGridOriginAt + 8 * i + 4, r.gridOrigin[i].y);
    io.Float(kGridStepAt + 8 * i, r.gridStep[i].x);
    io.Float(kGridStepAt + 8 * i + 4, r.gridStep[i].y);
    for (int w = 0; w < kSizeWords; ++w)
      io.Short(kSizesAt + 2 * (kSizeWords * i + w), r.sizes[i][w]);
  }
  for (int i = 0; i <= kViewStateRows; ++i) {
    io.Float(kWorldAt + 16 * i, r.world[i].xmin);
    io.Float(kWorldAt + 16 * i + 4, r.world[i].ymin);
    io.Float(kWorldAt + 16 * i + 8, r.world[i].xmax);
    io.Float(kWorldAt + 16 * i + 12, r.world[i].ymax);
  }
  io.Floats(kScaleAt, r.scale, kViewStateRows);
  io.Shorts(kGridModeAt, r.gridMode, kViewStateRows);
  io.Shorts(kWorkFileAt, r.workFile, kViewStateRows);
  io.Short(kOptionAt, r.option);
  io.Short(kOption2At, r.option2);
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
  ViewStateRecord r;
  r.current = t.currentSlot;
  r.count = t.viewCount;
  r.gridSetting = gKept.gridSetting;
  r.layout[0] = gKept.layout[0];
  r.layout[1] = gKept.layout[1];
  for (int s = 1; s <= kViewStateRows; ++s) {
    const int i = s - 1;
    r.order[i] = t.windowSlot[s];
    r.rect[i] = t.rect[s];
    r.world[i] = t.world[s];
    r.scale[i] = t.scale[s];
    r.gridMode[i] = t.gridMode[s];
    r.gridOrigin[i] = t.gridOrigin[s];
    r.gridStep[i] = t.gridStep[s];
    for (int w = 0; w < kSizeWords; ++w) r.sizes[i][w] = t.sizesShown[s][w];
    r.workFile[i] = t.displayMode[s];
  }
  // The test box stands where a seventh window's box would be.
  r.world[kViewStateRows] = t.testBox;
  r.option = gKept.displayOption;
  r.option2 = gKept.displayOption2;
  std::memset(b, 0, kViewStateBlockBytes);
  ViewStateFields(store::LeFieldWriter{b}, r);
}

void ViewStateUnpack(const uint8_t* b) {
  ViewTable& t = ViewTableCurrent();
  ViewStateRecord stored;
  ViewStateFields(store::LeFieldReader{b}, stored);
  gKept.gridSetting = stored.gridSetting;
  gKept.layout[0] = stored.layout[0];
  gKept.layout[1] = stored.layout[1];
  gKept.displayOption = stored.option;
  gKept.displayOption2 = stored.option2;

  int16_t count = stored.count;
  if (count < 1 || count > kViewStateRows) count = 1;
  int16_t order[kViewStateRows + 1] = {};
  for (int n = 1; n <= kViewStateRows; ++n) order[n] = stored.order[n - 1];
  const bool orderUsable = OrderUsable(order, count);

  // The windows of the file replace every window there is now.
  const geometry::BoundBox fallbackBox = t.world[ViewSlotOf(1) != 0 ? ViewSlotOf(1) : 1];
  bool rectsUsable = true;
  for (int16_t s = 1; s <= kViewStateRows; ++s) {
    const int i = s - 1;
    const ViewRect r = stored.rect[i];
    if (s <= count && !RectUsable(r)) rectsUsable = false;
    t.rect[s] = r;
    t.world[s] = stored.world[i];
    t.scale[s] = stored.scale[i];
    const int16_t mode = stored.gridMode[i];
    t.gridMode[s] = (mode >= 0 && mode <= 4) ? mode : 0;
    t.gridOrigin[s] = {FiniteOr(stored.gridOrigin[i].x, 0.0f),
                       FiniteOr(stored.gridOrigin[i].y, 0.0f)};
    geometry::PointF step = stored.gridStep[i];
    if (!(std::isfinite(step.x) && step.x >= kGridStepMin)) step.x = kFreshGridStep;
    if (!(std::isfinite(step.y) && step.y >= kGridStepMin)) step.y = kFreshGridStep;
    t.gridStep[s] = step;
    for (int w = 0; w < kSizeWords; ++w) t.sizesShown[s][w] = stored.sizes[i][w];
    const int16_t file = stored.workFile[i];
    t.displayMode[s] = (file == 1 || file == 2) ? file : 1;
  }
  const geometry::BoundBox test = stored.world[kViewStateRows];
  if (BoxUsable(test)) t.testBox = test;

  t.maxViewCount = kViewSlotMax;
  t.viewCount = count;
  for (int16_t n = 1; n <= kViewSlotMax; ++n)
    t.windowSlot[n] = n <= count ? (orderUsable ? order[n] : n) : 0;
  if (!orderUsable) {
    int16_t window = 1, found = 0;
    ViewWindowManage(kWindowsResort, &window, nullptr, &found);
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

  int16_t current = stored.current;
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

namespace {
bool gFitHeld = false;
}  // namespace

void ViewStateClientFitHold(bool hold) { gFitHeld = hold; }

bool ViewStateClientFit() {
  if (gFitHeld) return false;
  ScreenMetrics& m = ScreenMetricsCurrent();
  // Without a main window (a program that only reads and writes patterns)
  // nothing is shown, and a minimised window has no client area: the
  // windows stay as saved.
  if (store::ScreenWindow() == 0 || m.clientWidth <= 0) return false;
  if (gKept.layout[0] == m.clientWidth && gKept.layout[1] == m.clientHeight) return false;
  ViewLayoutArrange(1);
  m.laidOutWidth = m.clientWidth;
  m.laidOutHeight = m.clientHeight;
  return true;
}

}  // namespace core
}  // namespace display
