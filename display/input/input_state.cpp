// The input state, the window-size layout and the key state; see the header.
#include "display/input/input_state.h"

#include "platform/ui/window.h"

namespace display {

namespace {
struct InputGlobals {
  ScreenMetrics metrics;
  InputState input;
  bool ctrlForced = false;
};
InputGlobals globals;
}  // namespace

ScreenMetrics& ScreenMetricsCurrent() { return globals.metrics; }
InputState& InputStateCurrent() { return globals.input; }

int16_t KeyStateGet(int16_t mode) {
  namespace ui = platform::ui;
  if (mode == 1) return globals.ctrlForced || ui::KeyIsDown(ui::VK_CONTROL) ? 1 : 0;
  if (mode == 2) return ui::KeyIsDown(ui::VK_SHIFT) ? 1 : 0;
  return 0;
}

void KeyCtrlHeldSet(bool held) { globals.ctrlForced = held; }

void InputStateReset() { globals = InputGlobals{}; }

}  // namespace display
