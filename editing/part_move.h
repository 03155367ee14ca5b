// The layout part move: a click with Ctrl or Shift held on a part of the
// layout drags the pattern elements inside the part's frame to a new place
// (Shift moves them, Ctrl copies them); the named areas there follow a
// move.
#pragma once

#include <cstdint>

namespace editing {

// mode 1 (Ctrl) copies, 0 (Shift) moves; x, y: the mouse in client pixels.
// 0 when a drag was made (also when it was then cancelled); 1 when no view
// or no part lies under the mouse (no undo step opened then).
int16_t PartMoveRun(int16_t mode, int16_t x, int16_t y);

}  // namespace editing
