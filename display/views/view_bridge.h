// What the view windows need of the shell's size bars, registered by the
// shell at start-up (the display may not call the shell), the image
// tracing's share of a window's redraw, registered by the digitizer, and the
// second-work-file flag.
#pragma once

#include <cstdint>

namespace display::bridge {

struct SizeBarHooks {
  void (*forget)(int16_t slot) = nullptr;                     // the bar's placement is gone
  void (*corner)(int16_t slot, int16_t corner[2]) = nullptr;  // right, bottom of the drawn bar
  void (*drawn)(int16_t window) = nullptr;                    // the window's elements are drawn
};
void SizeBarHooksSet(const SizeBarHooks& hooks);

// Forgets the size-bar placement of a slot; the corner the bar covers, which
// a clear of the window leaves alone (0, 0 when no bar is drawn).
void SizeBarForget(int16_t slot);
void SizeBarCorner(int16_t slot, int16_t corner[2]);
// After a window's elements are drawn: its rulers and size bar.
void ViewDrawn(int16_t window);
bool SecondFileInUse();

// What the view redraw asks of the image tracing (registered by the
// digitizer). While the trace mode is off each hook answers -1.
struct ImageTraceViewHooks {
  // Non-zero: the window is cleared before it is drawn; 0: the picture covers it.
  int16_t (*eraseCheck)(int16_t window) = nullptr;
  int16_t (*paint)(int16_t window) = nullptr;    // after the box is set, before the elements
  int16_t (*finish)(int16_t window) = nullptr;   // after the elements
  int16_t (*redrawn)(int16_t window) = nullptr;  // a window (0: all) was cleared and redrawn
};
void ImageTraceViewHooksSet(const ImageTraceViewHooks& hooks);
int16_t ImageTraceEraseCheck(int16_t window);  // 1 without a registration
void ImageTracePaint(int16_t window);
void ImageTraceFinish(int16_t window);
void ImageTraceRedrawn(int16_t window);

// What the views need of the pattern-variable panel and marks (registered
// by the macros): after a window's elements are drawn the marks and the
// panel are drawn over them again; a wheel turn over the panel's region
// pages its list (0 when the panel is shown and paged; direction 1 up, -1
// down).
struct VariablePanelHooks {
  void (*drawn)(int16_t window) = nullptr;
  int16_t (*wheel)(int16_t direction) = nullptr;
};
void VariablePanelHooksSet(const VariablePanelHooks& hooks);
// 1 without a registration.
int16_t VariablePanelWheel(int16_t direction);

// What the wheel needs of the macro pane while it is shown (registered by
// the macros): where it starts and where its scroll bar lies (client
// pixels), a click on the scroll bar, and the pane drawn again.
struct MacroPaneHooks {
  void (*place)(int16_t* top, int16_t bar[4]) = nullptr;
  void (*barClick)(const int16_t point[2]) = nullptr;
  void (*redraw)() = nullptr;
};
void MacroPaneHooksSet(const MacroPaneHooks& hooks);
// false without a registration: no pane to scroll.
bool MacroPanePlace(int16_t* top, int16_t bar[4]);
void MacroPaneBarClick(const int16_t point[2]);
void MacroPaneRedrawAsked();

}  // namespace display::bridge
