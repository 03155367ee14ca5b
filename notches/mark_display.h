// The mark display mode: which notch groups and seam-allowance records are
// marked on top of the drawing. The system page's command steps it, every
// full redraw of the views draws the marks of the current mode, start-up
// resets it.
#pragma once

#include <cstdint>

namespace notches {

// 0 none; 1 the seam check marks of every seam-allowance record; 2 those and
// the records' corner links; 3 every notch group (as NotchGroupShow mode 0);
// 4 the notch marks off their seams and the flagged seam check marks.
inline constexpr int16_t kMarkModeLast = 4;

// Action 0 resets the mode (start-up); 1 steps it (after 4 back to 0) and
// redraws every view; any other action draws the marks of the current mode
// for every record of the pattern, in element order, without moving the
// view. Nothing any action does is recorded for undo. 0; 1 when asked to
// draw with the mode 0 (nothing drawn).
int16_t MarkDisplayModeCycle(int16_t action);
int16_t MarkDisplayMode();
// Puts the mode back to one taken earlier (0 to kMarkModeLast; others are
// passed over), without a redraw: easy-order grading hides the marks while
// it runs and gives them back when it ends.
void MarkDisplayModeSet(int16_t mode);

// The mode for the display: the marks drawn after each full redraw, the
// mode's name in the caption.
void MarkDisplayRegister(bool on);

}  // namespace notches
