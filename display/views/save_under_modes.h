// The modes of PanelSaveUnder: the screen pixels a panel covers, kept so
// that they can be put back.
#pragma once

#include <cstdint>

namespace display {

enum SaveUnderMode : int16_t {
  kSaveUnderFreeAll = -1,  // frees every slot
  kSaveUnderPrepare = 0,   // prepares the slots
  kSaveUnderKeep = 1,      // keeps the pixels of the rectangle in the slot
  kSaveUnderRestore = 2,   // puts them back
  kSaveUnderForget = 3,    // drops them
};

}  // namespace display
