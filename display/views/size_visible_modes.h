// The modes of ViewSizeVisible.
#pragma once

#include <cstdint>

namespace display {

enum SizeVisibleMode : int16_t {
  kSizeShownInView = 0,  // tests the size against the current view
  kSizeShownSingle = 1,  // tests it against the single shown size, else the view
  kSingleSizeSet = 2,    // sets the single shown size
  kSingleSizeClear = 3,  // clears it
};

}  // namespace display
