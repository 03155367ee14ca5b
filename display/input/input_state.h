// The input state and the window-size layout that the main window procedure
// writes on every message and every resize, and that the readers, the input
// steps, the panels and the screen code poll; and the key state of Ctrl and
// Shift as the window system reports it.
#pragma once

#include <cstdint>

#include "platform/ui/types.h"

namespace display {

// The window-size dependent layout, written on every size message. The
// values before the first size message are those of a 1112 x 800 client.
struct ScreenMetrics {
  int16_t clientWidth = 1112;
  int16_t clientHeight = 800;
  int16_t clientBottom = 800;  // bottom of the drawable client area
  int16_t drawTop = 64;        // top of the drawing area, below menus and toolbar
  int16_t drawBottom = 740;    // bottom of the view area
  float cellWidth = 12.0f;     // character cell, pixels
  float cellHeight = 26.0f;
  float interfaceScale = 1.0f;  // client width / 1112 (x 0.8 once the configuration is read)
  int16_t drawingHeight = 735;  // client height - 65
  int16_t characterWidth = 8;   // average character width of the interface font
  int16_t cellRows = 0;
  int16_t cellColumns = 0;
  int16_t promptArea[4] = {};  // left, top, right, bottom
  int16_t listRows = 0;        // cell rows, at most 46
  int16_t laidOutWidth = 0;    // the client size the views were last arranged for
  int16_t laidOutHeight = 0;
};
ScreenMetrics& ScreenMetricsCurrent();

// The input globals of the last event the window procedure stored. An event
// stays until a reader clears it; a newer message overwrites one nobody read.
struct InputState {
  int16_t eventCode =
      0;  // 1 mouse event; 10000..30300 commands; 29001..29003 wheel and middle button
  int16_t keyClass = 0;  // 0 character, 1 function key, 2 with Shift, 3 redraw request, 4 Pause
  int16_t keyCode = 0;
  int16_t typed = 0;      // the character flag: this message delivered a character or Enter
  int16_t mouseKind = 0;  // 0 move, 1 left, 2 right
  int16_t mouseX = 0;     // client pixels
  int16_t mouseY = 0;
  int16_t readerField = 0;
  platform::ui::Hwnd owner = 0;  // the window whose procedure ran last (owner of message boxes)
  int16_t wheelX = 0;            // client position of the last wheel or middle-button message
  int16_t wheelY = 0;
  int16_t leftButtonDown = 0;  // 1 between a left press and its release
};
InputState& InputStateCurrent();

// 1 while the key is down (mode 1 Ctrl, 2 Shift), else 0; 0 for other modes.
int16_t KeyStateGet(int16_t mode);
// Holds Ctrl down as far as KeyStateGet(1) is concerned, for code driven
// without a window (tests of the view commands).
void KeyCtrlHeldSet(bool held);

// The layout and input state back to their values before the first message.
void InputStateReset();

}  // namespace display
