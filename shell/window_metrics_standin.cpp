// Stand-in window metrics and input globals; see the header.
#include "shell/window_metrics_standin.h"

namespace shell {

namespace {
// Keeps the window measurements, input state, Ctrl flag and real-size scale in one object, which
// callers read and change through the functions below.
struct WindowGlobals {
  ScreenMetrics metrics;
  InputState input;
  bool ctrl = false;
  float realScale = 0.0168f;
};
WindowGlobals globals;
}  // namespace

ScreenMetrics& ScreenMetricsCurrent() { return globals.metrics; }
InputState& InputStateCurrent() { return globals.input; }
int16_t KeyStateGet(int16_t which) { return which == 1 && globals.ctrl ? 1 : 0; }
void KeyCtrlHeldSet(bool held) { globals.ctrl = held; }
float RealSizeScale() { return globals.realScale; }
void RealSizeScaleSet(float scale) { globals.realScale = scale; }
// Assigns into the same object, so references handed out earlier stay valid and read the defaults.
void WindowMetricsStandinReset() { globals = WindowGlobals{}; }

}  // namespace shell
