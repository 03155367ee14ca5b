// The size bar along the top of every view window (one tab per grading size
// that occurs in the work file the view shows, a label button and two arrow
// buttons), the per-work-file count of elements by size that tells the bar
// which sizes occur, and the rulers along the edges of a view.
#pragma once

#include <cstdint>

#include "store/elements/element_events.h"
#include "store/environment/environment_records.h"

namespace shell {

inline constexpr int16_t kSizeBarHeight = 25;
inline constexpr int kSizeBarTabsMax = 100;

// Mode 1 counts one more element of the size in the work file (1 or 2), any
// other mode one less. Sizes outside 1..100 change nothing (result 1). When
// the set of sizes that occur changes, the bars of the views of that file
// are rebuilt and drawn again (result 1); otherwise 0.
int16_t SizeUsageCount(int16_t mode, int16_t workFile, int16_t size);
int32_t SizeUsageGet(int16_t workFile, int16_t size);

// The counts kept by the store's announcements (store/elements/element_events.h): an
// element stored, revived or given a size counts one more, one deleted,
// retired or given another size one less.
void SizeUsageEventCount(const store::ElementEvent& event);

// The periodic-save state is kept with the drawing by the store.
using store::PeriodicSave;
using store::PeriodicSaveState;

// 0 activate, read the labels and recount work file 1; 1 activate; 2
// deactivate; 3 draw the rulers and the bar of the current view (as the
// environment's switches say); 4 recount work file 1 and draw the current
// view's bar. Always 0.
int16_t ViewSizeBarSet(int16_t mode);

// 0 read the labels, clear the bars; 1 draw the current view's bar; 3-5 a
// click (point: x in the low, y in the high 16 bits): 3 show one size, 4
// toggle one, 5 step the size list; 6 forget the rectangle last drawn for
// the view `point`; 21/22 recount work file 1/2. 0 when done, 1 when the bar
// cannot be used now or the point hits nothing.
int16_t ViewSizeBarRun(int16_t mode, int32_t point);

// The view window whose drawn size bar holds the client point (bounds
// inclusive), 0 when none does.
int16_t SizeBarHit(const int16_t point[2]);

// What a bar shows (tests and the screen checks).
struct SizeBarView {
  int16_t firstTab = 0;  // 1-based into the present-size list
  int16_t tabCount = 0;
  int16_t tabSizes[kSizeBarTabsMax] = {};
  int16_t tabRects[kSizeBarTabsMax][4] = {};
  int16_t buttons[3][4] = {};  // label, left arrow, right arrow
  int16_t workFile = 0;
  int16_t drawn[4] = {};  // the rectangle covered when last drawn
};
const SizeBarView& SizeBarOf(int16_t window);
// The sizes that occur in the work file, in increasing order.
int16_t SizeBarPresent(int16_t workFile, int16_t* sizes);

// The ticks of one ruler: step i, pixel length, pen width and whether a
// label goes with it.
struct RulerTick {
  int32_t step = 0;
  int16_t length = 0;
  int16_t width = 1;
  bool label = false;
};
// At most `max` ticks along an edge `length` drawing units long, at the view
// scale (drawing units per pixel); inches: steps of 0.25. The count.
int RulerTicks(float edgeLength, float scale, bool inches, RulerTick* out, int max, float* stepOut);
// Draws the rulers along the bottom and left edges of a view's world box.
void ViewRulerDraw(const float box[4]);
// One label: ruler 1 (bottom) or 2 (left) at the world point, the distance.
void RulerLabelDraw(int16_t ruler, float x, float y, float distance);

// Hands the view windows the bars' hooks (their placement forgotten, the
// corner a clear leaves, the rulers and bar after a window's drawing).
void SizeBarHooksRegister(bool on);

// Start state (tests and a new run).
void SizeBarReset();

}  // namespace shell
