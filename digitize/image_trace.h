// The image-trace command and its mode: the main window becomes a screen of
// its own with a picture shown at its true size under the drawing, the whole
// picture in an overview, a column of thirteen bitmap buttons and a strip of
// picture buttons. While the mode is on, the window procedure, the view
// redraw, the point input step and the menu pages call the hooks below; each
// answers -1 and does nothing while the mode is off.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace digitize {

// Picture sources of the command (page 5 group 12 items 1 and 2).
enum TraceSource : int16_t {
  kTraceFromPhotoDigitizer = 1,
  kTraceFromFiles = 2,
};

// The command: item 1 the photo digitizer's pictures, item 2 pictures
// chosen in a file dialog. 1 (finished) in every case.
int16_t ImageTraceRun(int16_t item);

// 103 while the mode is on, else 0.
int16_t ImageTraceModeFlag();

// What the shell does for the mode that the digitizer cannot reach itself.
struct ImageTraceShellServices {
  // The menu bar: 2 removes it, 1 attaches it again.
  int16_t (*menuBar)(int16_t mode) = nullptr;
  // The running command's menu page, group and item.
  void (*command)(int16_t* page, int16_t* group, int16_t* item) = nullptr;
  // A grain line of free direction from the first point value to the
  // second, barbs at both ends, with the current drawing attributes: 0 made.
  int16_t (*grainLineMake)(store::ValueHandle first, store::ValueHandle second) = nullptr;
  // A notch group of one seam: its picked chain, the pick points, the lines
  // counted from its start and those counted from its end (the lines turned
  // into marks): 0 made.
  int16_t (*notchQuickCreate)(store::ValueHandle chain, store::ValueHandle starts,
                              store::ValueHandle forward, store::ValueHandle backward) = nullptr;
  // Lowers the size bar's count of elements of the size in the work file
  // until it is at most the limit.
  void (*sizeUsageLower)(int16_t workFile, int16_t size, int32_t limit) = nullptr;
};
void ImageTraceShellServicesSet(const ImageTraceShellServices& services);
const ImageTraceShellServices& ImageTraceShellServicesGet();
// Registers the view-redraw hooks with the display (start-up) or removes them.
void ImageTraceHandlersRegister(bool on);

// ---- hooks ----
// The window procedure: 0 when the trace mode took the left click (it still
// becomes a mouse event), -1 while the mode is off.
int16_t ImageTraceOnLeftButton(const int16_t point[2]);
void ImageTraceOnMouseMove(const int16_t point[2]);
void ImageTraceOnRightButton(const int16_t point[2]);
void ImageTraceOnChar(int16_t character);
// The point input step, on every mouse event: 1 no action is pending, 0 one
// is (the step then ends with the empty value); -1 while off.
int16_t ImageTraceIsPicking();
// The point drag editor: 0 while the mode is on (the editor then keeps its
// point marks on the dragged list), -1 while off.
int16_t ImageTraceIsActive();
// Around each redraw of a dragged point list: Suspend keeps the line style
// and draws with the inverting style at the trace line width; Resume puts
// the style back and the inverting pen at width 1. 0; -1 while off.
int16_t ImageTraceSuspend();
int16_t ImageTraceResume();
// The pages' handlers before they run a command: 0 when the command was
// taken as a trace tool (the handler returns at once), -1 otherwise.
int16_t ImageTraceMenuTool();
// The view redraw's hooks (see display/views/view_bridge.h).
int16_t ImageTraceViewEraseCheck(int16_t window);
int16_t ImageTraceViewPaint(int16_t window);
int16_t ImageTraceViewFinish(int16_t window);

}  // namespace digitize
