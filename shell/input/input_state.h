// The input state and the window-size layout are kept by the display
// (display/input/input_state.h), which polls them in its waits and draws by them;
// the main window procedure writes them under the shell's names.
#pragma once

#include "display/input/input_state.h"

namespace shell {

using display::InputState;
using display::InputStateCurrent;
using display::InputStateReset;
using display::KeyCtrlHeldSet;
using display::KeyStateGet;
using display::ScreenMetrics;
using display::ScreenMetricsCurrent;

}  // namespace shell
