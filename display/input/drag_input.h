// The input of a drag that runs its own message loop inside a command: the
// window procedure runs for each message and the loop reads what it left in
// the input state (a move, a click, a typed key, a wheel or middle-button
// view command). Shared by the drags of every operation module.
#pragma once

#include <cstdint>
#include <functional>

#include "geometry/records.h"

namespace display {

// One input of a drag, as the loop reads it after the window procedure ran.
struct DragInput {
  enum Kind : int16_t { kMove = 0, kLeft = 1, kRight = 2, kView = 3, kKey = 4 };
  int16_t kind = kMove;
  int16_t x = 0, y = 0;  // client pixels of the cursor
  int16_t event = 0;     // kView: 29001 wheel up, 29002 wheel down, 29003 middle button,
                         // or a menu choice while the screen takes them (menu_choices.h)
  bool ctrl = false;
  char character = 0;  // kKey: the typed character (Enter as '\r'); 0 for other keys
  int16_t key = 0;     // kKey without a character: the key's position in the key table
                       // (KeyCodeClassify: F6 is 6, Page Up 24), 0 when it has none
};

// The next input of a drag; without a source the message queue is read.
// Tests feed their inputs here. The source answers false when it has none
// left, which ends the drag like a right click.
using DragInputSource = std::function<bool(DragInput&)>;
void DragInputSourceSet(DragInputSource source);

// The next input (from the source or the message queue; false when there is
// none), the world point of a client pixel in the current view, the pointer
// warped onto a world point (not while a source feeds the drag), and the
// view command of a wheel or middle-button event (a menu choice: its key
// command when the screen takes it, else the user is told that only view
// commands run during the step).
bool DragInputNext(DragInput& in);
geometry::PointF DragCursorWorld(int16_t x, int16_t y);
void DragCursorWarp(geometry::PointF world);
void DragViewCommand(int16_t event);
// The view command of a key at a position of the key table, run nested as
// an input step runs it (InputEventToValue); false, and nothing run, for a
// key whose position makes no command code.
bool DragKeyCommand(int16_t key);

}  // namespace display
