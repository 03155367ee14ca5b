// The modes of PanelOrigin: the origin panel coordinates are drawn from.
#pragma once

#include <cstdint>

namespace display {

enum PanelOriginMode : int16_t {
  kOriginSet = 0,         // sets the nominal origin
  kOriginShiftRect = 1,   // shifts a rectangle (4 shorts) by the origin
  kOriginShiftPoint = 2,  // shifts a point (2 shorts) by the origin
  kOriginSaveAndSet = 3,  // keeps the origin, then sets the given one
  kOriginRestore = 4,     // brings the kept origin back
  kOriginGet = 5,         // the nominal origin out
};

}  // namespace display
