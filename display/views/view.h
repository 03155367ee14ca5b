// The view windows of the drawing area: the table of up to 16 windows (screen
// rectangle, world box, scale, grid, sizes shown, display mode per slot), the
// world <-> screen transform every drawing and pick uses, fitting, zooming
// and panning, the window list and its layouts, and the wheel and
// middle-button zoom.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "geometry/records.h"
#include "store/environment/drawing_attributes.h"
#include "store/values/value_heap.h"

namespace display {
inline namespace core {

// The named-area tables a work file stores are kept by the store.
using store::AreaTable;
using store::AreaTableMain;
using store::AreaTableSecond;

inline constexpr int kViewSlotMax = 16;
inline constexpr int16_t kTestSlot = 7;         // the slot the test passes clip against
inline constexpr int16_t kScreenLimit = 32000;  // screen coordinates never leave +-this
inline constexpr float kScaleMin = 0.000108f;   // world units per pixel
inline constexpr float kScaleMax = 20.0f;
inline constexpr float kZoomFactorMin = 0.0001f;
inline constexpr float kZoomFactorMax = 10000.0f;
inline constexpr int16_t kLayoutMargin = 8;    // pixels around the windows
inline constexpr int16_t kLayoutGap = 4;       // half the gap between windows
inline constexpr int kSizeWords = 16;          // 256 grading sizes as bits
inline constexpr float kGridStepMin = 0.001f;  // world units; a finer grid step is refused

struct ViewRect {
  int16_t left = 0;
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;
};

// Parallel tables by slot 1..16 (index 0 unused). The test box of the drawing
// test passes is kept apart from slot 7's window box, so a pick never
// disturbs a seventh window; it is what a saved table holds as slot 7's box.
struct ViewTable {
  ViewRect rect[kViewSlotMax + 1];
  geometry::BoundBox world[kViewSlotMax + 1];
  float scale[kViewSlotMax + 1] = {};
  int16_t gridMode[kViewSlotMax + 1] = {};
  geometry::PointF gridOrigin[kViewSlotMax + 1];
  geometry::PointF gridStep[kViewSlotMax + 1];
  uint16_t sizesShown[kViewSlotMax + 1][kSizeWords] = {};
  int16_t displayMode[kViewSlotMax + 1] = {};
  int16_t windowSlot[kViewSlotMax + 1] = {};  // slot of window number n
  int16_t viewCount = 0;
  int16_t maxViewCount = kViewSlotMax;
  int16_t currentSlot = 1;
  int16_t drawSlot = 1;
  geometry::BoundBox testBox;
};

ViewTable& ViewTableCurrent();
// Slot of window number n, 0 when n is not a window.
int16_t ViewSlotOf(int16_t window);
// The window number shown in the current slot, 0 when no window shows it.
int16_t ViewWindowOfCurrentSlot();

// Mode 1: world point -> client pixels of the current view, each clamped to
// +-32000; any other mode: client pixels -> world point (no clamp).
void ViewWorldToScreen(int16_t mode, geometry::PointF* world, int16_t screen[2]);

// The current view's world -> screen transform read once, for drawing many
// points in a row; ViewWorldToScreen mode 1 is this same arithmetic, so both
// give the same pixels. Valid until the view table changes.
struct ViewTransform {
  double left = 0;
  double bottom = 0;
  double xmin = 0;
  double ymin = 0;
  double scale = 1;
};
ViewTransform ViewTransformCurrent();

// Clamped first, so the conversion truncates toward zero within range.
inline int16_t ViewScreenClamp(double v) {
  return static_cast<int16_t>(
      static_cast<int>(std::clamp(v, -double(kScreenLimit), double(kScreenLimit))));
}

// Each axis on its own: a pixel column depends on x alone and a row on y
// alone, so points sharing a coordinate can share its pixel.
inline int16_t ViewScreenX(const ViewTransform& tf, float x) {
  return ViewScreenClamp(tf.left + (double(x) - tf.xmin) / tf.scale);
}
inline int16_t ViewScreenY(const ViewTransform& tf, float y) {
  return ViewScreenClamp(tf.bottom - (double(y) - tf.ymin) / tf.scale);
}

inline void ViewTransformApply(const ViewTransform& tf, float x, float y, int16_t screen[2]) {
#if defined(__SSE2__)
  // The two divisions of a point in one two-lane division: each lane is the
  // same correctly rounded division as ViewScreenX's and ViewScreenY's, so
  // the pixels are theirs; a redraw transforms millions of points.
  const __m128d offset = _mm_sub_pd(_mm_set_pd(double(y), double(x)), _mm_set_pd(tf.ymin, tf.xmin));
  const __m128d q = _mm_div_pd(offset, _mm_set1_pd(tf.scale));
  screen[0] = ViewScreenClamp(tf.left + _mm_cvtsd_f64(q));
  screen[1] = ViewScreenClamp(tf.bottom - _mm_cvtsd_f64(_mm_unpackhi_pd(q, q)));
#else
  screen[0] = ViewScreenX(tf, x);
  screen[1] = ViewScreenY(tf, y);
#endif
}

// Fits the box into the rectangle: *out centred on the box, *scale within
// 0.000108..20. 1 (nothing written) for an empty rectangle.
int16_t ViewBoxFit(const ViewRect& rect, const geometry::BoundBox& in, geometry::BoundBox* out,
                   float* scale);

// Modes of ViewBoxAccess.
enum ViewBoxMode : int16_t {
  kBoxRead = 1,      // box out (4 reals), scale into *value
  kBoxSet = 2,       // two corner points in (4 reals, any order)
  kBoxZoom = 3,      // zoom about the box centre by factor *value
  kBoxExtent = 4,    // box out: drawing extent of the window's work file
  kBoxRealSize = 5,  // centre point in, factor *value relative to real size
  kBoxScale = 6,     // scale into *value (1.0 for a scale <= 0.00001)
  kBoxZoomAt = 7,    // centre point in, half sizes / factor *value
};
int16_t ViewBoxAccess(int16_t mode, int16_t window, float* boxOrPoint, float* value);

// Changes the box of window n (0: every window, the drawing area cleared
// first) by mode 1..13 and redraws it, each window cleared to the background
// before it is drawn. Always 0.
int16_t ViewRedraw(int16_t mode, int16_t window, float* boxOrPoints, float factor);

int16_t ViewSelect(int16_t window);

// Window list: 1 rect out, 2 new rect, 3 add, 4 remove, 5 window at point,
// 6 view count into *found, others re-sort only. rectOrPoint holds 4 (or 2)
// shorts. 0, or 1 when refused.
int16_t ViewWindowManage(int16_t mode, int16_t* window, int16_t* rectOrPoint, int16_t* found);

// Clears window n to the background and frames it (a number that is no
// window, or one window only: the whole drawing area), then redraws what
// lies around the views through the registered handler.
int16_t ViewWindowRedraw(int16_t window);
// What a window redraw also redraws once the shell has set it up: the
// status line and the prompt line, which a cleared drawing area can cover.
using ViewSurroundRedraw = void (*)();
void ViewSurroundRedrawSet(ViewSurroundRedraw handler);
int16_t ViewBackgroundClear(int16_t slot);
int16_t ViewLayoutArrange(int16_t layout);
int16_t ViewWindowsSwap(int16_t a, int16_t b);

// Wheel (-11 up, -12 down) and middle button (-13) at the pointer; 0 when a
// view changed, 1 when the code was not acted on.
int16_t ViewPageScroll(int16_t code, int16_t region, int16_t redraw);
int16_t ViewPageScrollEnable(int16_t flag);

// Draws a text label at world point (x, y) of window n: height in pixels,
// alignments 1..3 as for text elements, colour as the current colour.
int16_t ViewLabelDraw(int16_t window, float x, float y, int16_t hAlign, int16_t vAlign,
                      float heightPixels, const char* text, int16_t length, int16_t colour);

// Four pixel values times the interface scale, truncated.
int16_t ScreenScaleRect(int16_t a, int16_t b, int16_t c, int16_t d, int16_t out[4]);

// The screen position of a value (through its first item): a screen pick and
// an element reference give the position and view they keep; any other value
// is the first point it holds, in view 1. 0.
int16_t ValuePositionGet(store::ValueHandle v, int16_t& view, int16_t position[2]);

// Drops the previous view (the named area "before"): a new drawing, tests.
void ViewPreviousForget();

// Start state: no windows, maximum 16, every size shown, drawing mode 0.
void ViewTableReset();

}  // namespace core
}  // namespace display
