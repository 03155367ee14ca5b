// What the view windows need of the shell's size bars, registered by the
// shell at start-up (the display may not call the shell), and the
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

}  // namespace display::bridge
