// The layout part move: a click with Ctrl or Shift held on a part of the
// layout drags the pattern elements inside the part's frame to a new place
// (Shift moves them, Ctrl copies them); the named areas there follow a
// move.
#pragma once

#include <cstdint>

#include "geometry/records.h"

namespace editing {

// mode 1 (Ctrl) copies, 0 (Shift) moves; x, y: the mouse in client pixels.
// 0 when a drag was made (also when it was then cancelled); 1 when no view
// or no part lies under the mouse (no undo step opened then).
int16_t PartMoveRun(int16_t mode, int16_t x, int16_t y);

// After a move by d in a pattern view: the named areas holding p move with
// the parts (their frames drawn again).
void PartAreasFollow(geometry::PointF p, geometry::PointF d);
// After a drag by d in the layout view: each part frame of the layout
// holding p, moved by d, becomes the named area of its name in the
// drawing; an existing area of that name takes it only when the user
// answers Yes to "qpartsmove1".
void PartFramesFollow(geometry::PointF p, geometry::PointF d);

}  // namespace editing
