// The modes of PanelsReset.
#pragma once

#include <cstdint>

namespace display {

enum PanelsResetMode : int16_t {
  kPanelsCreate = -1,    // at program start: creates the item blocks
  kPanelsNewDialog = 0,  // a dialog starts: every panel emptied, the layout defaults set
};

}  // namespace display
