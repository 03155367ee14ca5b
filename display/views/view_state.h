// The view windows as a work file keeps them: the 522-byte view-state block
// of the work-file environment, packed from and unpacked into the live view
// table of display/views/view.h, so a saved drawing reopens with its windows.
#pragma once

#include <cstdint>

namespace display {
inline namespace core {

inline constexpr int kViewStateBlockBytes = 522;
inline constexpr int kViewStateRows = 6;  // slots a work file keeps

// Writes the live windows (slots 1 to 6, the test box, the window order, the
// current slot) and the fields kept as they were read into the block.
void ViewStatePack(uint8_t* block);

// Restores the windows from a block: view count, window order, rectangles,
// world boxes, scales, grids, sizes shown and the work file per window; the
// maximum view count becomes 16 and the current window is selected. Values a
// file cannot mean (a count outside 1..6, a broken order, an empty rectangle,
// a box or scale that is not a number) fall back to the fresh drawing's, so
// a damaged block still gives usable windows. The drawing area is then
// marked for a repaint, which redraws every window once loading is done.
void ViewStateUnpack(const uint8_t* block);

// The fields of the block kept beside the view table: the grid setting and
// the two display options, kept as read; and the two layout shorts, the
// client width and height the windows were last arranged for (every
// arrangement notes them, a block read brings the ones it was saved with).
struct ViewStateKept {
  int16_t gridSetting = 16;
  int16_t layout[2] = {0, 0};
  int16_t displayOption = 0;
  int16_t displayOption2 = 0;
};
ViewStateKept& ViewStateKeptCurrent();

// After a drawing was loaded: when the client area is not the one its windows
// were laid out for, they are arranged again for the current one (the single
// window, showing window 1's box) and the current size is kept, as a resize
// of the main window would. true when they were arranged.
bool ViewStateClientFit();
// While held, a load leaves the windows as saved: start-up holds it over the
// pattern given on the command line and then arranges the windows itself,
// once, for the client area the finished window has.
void ViewStateClientFitHold(bool hold);

}  // namespace core
}  // namespace display
