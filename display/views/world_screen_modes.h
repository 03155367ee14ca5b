// The modes of ViewWorldToScreen: which way the point is converted.
#pragma once

#include <cstdint>

namespace display {

enum WorldScreenMode : int16_t {
  kWorldToPixels = 1,  // world point to client pixels of the current view, clamped
  kPixelsToWorld = 2,  // client pixels to a world point (so does any other mode)
};

}  // namespace display
