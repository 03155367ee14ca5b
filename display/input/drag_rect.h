// The entry-box backdrop: a copy of the screen around the open entry box that
// serves the repaints while the box is open, and the frame flag that tells the
// window procedure to repaint from it instead of redrawing the views.
#pragma once

#include <cstdint>

namespace display {

// 1 while a rectangle of DragRectTrack is on screen (the frame of the open
// entry box, or a panel being dragged); the window's repaints then restore
// only that rectangle.
int16_t DragFrameFlag();
void DragFrameFlagSet(int16_t flag);

// rect = left, top, right, bottom in client pixels.
// 3 prepares the backdrop for the entry box rectangle `rect`; 1 saves the
// screen region (only while the entry box is open and nothing is saved yet);
// 2 restores from the copy the part of the repainted rectangle `rect` above
// or below the box; 0 forgets it. Returns 0.
int16_t DragRectTrack(int16_t mode, const int16_t* rect = nullptr);

// The saved region (left, top, right, bottom) and the state (0 none,
// 1 prepared, 2 saved), for tests.
int16_t DragRectState(int16_t* region = nullptr);

// No backdrop, flag clear (start-up and tests).
void DragRectReset();

}  // namespace display
