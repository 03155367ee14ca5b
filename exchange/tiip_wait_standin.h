// Stand-in for the wait for the TIIP converter program: its wait-over flag
// and wait counter, which timer 8 of the main window sets and clears.
#pragma once

#include <cstdint>

namespace exchange {

struct TiipWait {
  int16_t waitOver = 0;
  int16_t waitCounter = 0;
};
TiipWait& TiipWaitState();

}  // namespace exchange
