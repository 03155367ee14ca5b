// The window metrics and input globals that the main window procedure keeps
// (client size, drawing-area bounds, character cells, interface scale; the
// pointer position of the last input event; the Ctrl key), held here until
// the window procedure writes them on every resize and input event.
#pragma once

#include <cstdint>

namespace shell {

// Pixel values of the main window as the window procedure last measured them.
struct ScreenMetrics {
  int16_t clientWidth = 1112;
  int16_t clientHeight = 800;
  int16_t clientBottom = 800;   // bottom of the drawable client area
  int16_t drawTop = 64;         // top of the drawing area, below menus and toolbar
  int16_t drawBottom = 740;     // bottom of the view area
  float cellWidth = 12.0f;      // character cell, pixels
  float cellHeight = 26.0f;
  float interfaceScale = 1.0f;  // client width / 1112
};
ScreenMetrics& ScreenMetricsCurrent();

// The input globals of the last event the window procedure stored.
struct InputState {
  int16_t eventCode = 0;   // 1 mouse event; 10000..30300 commands; 29001..29003 wheel and middle button
  int16_t keyClass = 0;
  int16_t keyCode = 0;
  int16_t typed = 0;
  int16_t mouseKind = 0;   // 0 move, 1 left, 2 right
  int16_t mouseX = 0;      // client pixels
  int16_t mouseY = 0;
  int16_t readerField = 0;
};
InputState& InputStateCurrent();

// Which 1: 1 while the Ctrl key is held, else 0.
int16_t KeyStateGet(int16_t which);
void KeyCtrlHeldSet(bool held);

// World units per pixel at real size (the real-size command keeps it in
// "$$real.par"); 0.0168 until that command exists.
float RealSizeScale();
void RealSizeScaleSet(float scale);

// Defaults again (tests).
void WindowMetricsStandinReset();

}  // namespace shell
