// The modes of DragFeedback, the outline shown while something is dragged.
#pragma once

#include <cstdint>

namespace display {

enum DragFeedbackMode : int16_t {
  kDragOutlineEmpty = 0,  // empties the outline (so does any other mode)
  kDragOutlineStart = 1,  // starts collecting segments
  kDragOutlineAdd = 2,    // adds a segment while collecting
  kDragOutlineClose = 3,  // closes it and stops collecting
  kDragOutlineDraw = 4,   // draws the outline, inverting
};

}  // namespace display
