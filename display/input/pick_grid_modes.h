// The modes of PickGridTest.
#pragma once

#include <cstdint>

namespace display {

enum PickGridMode : int16_t {
  kGridMaskOfBox = 0,  // the mask of the drawing box
  kGridMaskMeets = 1,  // whether the element's stored mask meets the mask
};

}  // namespace display
