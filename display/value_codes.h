// Command codes, highlighting and element groups on values: the wheel, middle
// button, special keys and popup choices that reach a waiting input step or
// panel become command-code values (kind 61); the hand-back flag decides
// whether a step acts on such a code or hands it to its command; values are
// highlighted in a colour; and the element groups take their elements from
// list values.
//
// The popup menu, running a command and the result stage's drawing belong to
// the shell, which registers them as CommandCodeActions at start-up. Without
// them a popup event makes no code, a code runs no command and highlighting
// draws nothing.
#pragma once

#include <cstdint>
#include <functional>

#include "store/values/value_heap.h"

namespace display {

struct CommandCodeActions {
  // The row (1..5) chosen in the popup of the event; 0 when none was chosen.
  std::function<int16_t(int16_t event)> popupRow;
  // Runs the command of a code (n = the code's command number; 40 is the
  // calculator's "v"), keeping the current number value.
  std::function<void(int16_t n)> commandRun;
  // Draws a list as the result stage draws in its draw mode.
  std::function<void(store::ValueHandle list)> listDraw;
  // Draws the stored elements a list refers to in one colour.
  std::function<void(store::ValueHandle list, int16_t colour)> colourDraw;
};
void CommandCodeActionsSet(CommandCodeActions actions);

// Turns a wheel, middle-button, key or popup event into a command-code value
// (kind 61); 1 when one was made into *out.
int16_t InputEventToValue(int16_t event, int16_t key, int16_t tag, store::ValueHandle& out);
// Whether the key at a position of the key table (KeyCodeClassify) makes a
// command code: F6 to F10, Shift+F6 to Shift+F10, Insert, Delete, the page
// and arrow keys, whose commands are the view commands of the key chain.
bool KeyMakesCommandCode(int16_t position);
// 0/1 set the hand-back flag, 5 reads it, 6 and 4 read a code, 2 and 3 act
// on a code (3 also redraws the design preview).
int16_t ValueCommandCode(int16_t mode, store::ValueHandle v = {});
// The exchange area forms set the flag to 2 before each wait, so that keys 3
// and 4 of the special keys also become codes.
void ValueCommandHandBackSet(int16_t flag);
// The preview a design operation shows while it waits for confirmation.
void ValuePreviewSet(store::ValueHandle v, int16_t colour);
// 0 off, 1 on, 2 draw while on, others draw always.
int16_t ValueHighlight(int16_t mode, store::ValueHandle v, int16_t colour);

// Element groups.
store::ValueHandle ElementGroupControl(int16_t mode, int16_t& group, store::ValueHandle v);
int16_t ElementGroupRemap(int16_t mode, store::ValueHandle v, int16_t oldGroup);

// The command-code, highlight and group state back to the start (start-up
// and tests); the registered actions stay.
void ValueCodesReset();

}  // namespace display
