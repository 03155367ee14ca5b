// Zooming a view from the view commands: the zoom modes of the commands
// mapped onto the view windows' redraw modes.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace shell {

// Changes the view of the screen pick (its view; all views when it is
// empty) by the command's zoom mode and redraws it, and the status line:
//   0      clears and redraws the view (answers 1)
//   2, 7   the box of two points (a and b); 2 with one point: the named
//          area that holds it; 7 needs both points
//   12-14  the named area of line mode - 11 of "qzoom1" ("before", "full",
//          "area")
//   15     real size about the screen pick's point
//   16     the previous view
//   other  the redraw mode of the same number (3 fit, 4 in, 5 out, 6 by the
//          factor, 8-11 half a view down, right, left, up)
// 0 when the view was changed, 1 when not.
int16_t ZoomCommandRun(int16_t mode, store::ValueHandle screenPick, store::ValueHandle a,
                       store::ValueHandle b, float factor);

}  // namespace shell
