// The one input wait of the program (CaretLineInput): every input step and
// every in-window dialog waits here for the next click, key or typed
// character, with rubber-band feedback; with it the key classification, the
// mouse-cursor shapes, the status line and bottom bar, and two character-cell
// helpers of the text-grid screens.
#pragma once

#include <cstdint>

namespace display {

// End states of CaretLineInput (command events end with state = code = the
// event code, 10000 and up).
inline constexpr int16_t kInputMouse = 1;  // code 1 left, 2 right
inline constexpr int16_t kInputKey =
    2;  // code = KeyCodeClassify position, 32 Esc, 33 Tab, 34 Kanji
inline constexpr int16_t kInputChar =
    3;  // code 0 character, 1 space, 2 Enter, 3 backspace, 4 stop, 5-7 controls

// mode 1 keys only, 2 mouse only, other both.  feedback >= 1 cursor shape and
// no rubber band; 0 rubber box from screen; -1/-2 rubber line; other
// negatives: the pointer is moved to screen first.  screen: the start point
// in, the press position out.  Returns 0 when the position lies in a view
// window, 1 when not.
int16_t CaretLineInputRun(int16_t mode, int16_t feedback, int16_t screen[2], float world[2],
                          int16_t* view, char* character, int16_t* endState, int16_t* code);
// Shows the caret of the wait at a client point (width 0: none) while it waits.
void InputCaretSet(int16_t x, int16_t y, int16_t width, int16_t height);

// 0 for key class 0; class 2 searches from position 11; the 1-based position or 0.
int16_t KeyCodeClassify(int16_t keyClass, int16_t virtualKey);
// 0 resets; 99 follows the pointer (1 when outside the drawing area);
// 1, 2 the program's cursors, 3 the arrow.
int16_t CursorShapeSet(int16_t shape, int16_t x, int16_t y);
int16_t CursorShapeCurrent();

int16_t TextGridRect(int16_t firstRow, int16_t firstColumn, int16_t lastRow, int16_t lastColumn,
                     int16_t* rect);
int16_t ScreenCellRectFill(int16_t row, int16_t column, int16_t count, int16_t colour);

// The bottom bar: mode 0 paint it; 1 write a text (row 1 the upper strip at
// x offset `field`, row 2 lower field k); 2 clear.  colourIndex 1..7.
int16_t ScreenButtonFaceDraw(int16_t mode, int16_t row, int16_t field, const char* text,
                             int16_t length, int16_t colourIndex);
// Redraws the bottom-bar fields and the main window's caption.
int16_t StatusLineDraw();
// The caption StatusLineDraw set last (tests).
const char* StatusCaptionGet();

void InputWaitReset();

}  // namespace display
