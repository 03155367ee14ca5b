// The macro text pane: five lines of macro text with line numbers under a
// row of buttons, edited in place at a caret, with a narrow scroll bar. The
// line edits work whether the pane is shown or not; the drawing only while
// it is shown.
#pragma once

#include <cstdint>

#include "store/screen_services.h"

namespace macros {

inline constexpr int kPaneRows = 5;

enum MacroLineEditMode : int16_t {
  kEditInsert = 1,
  kEditDeleteBefore = 2,
  kEditDeleteAt = 3,
  kEditNewLine = 4,
  kEditRemoveEmpty = 5,
  kEditRemoveLine = 6,
};
int16_t MacroLineEdit(int16_t mode, const char* text, int16_t length);

enum MacroScrollType : int16_t {
  kScrollCaret = 2,  // kinds 1 up, 2 left, 3 right, 4 down
  kScrollClick = 3,  // a click in the text area
  kScrollPage = 4,   // kinds 1 page down, 2 page up, 0 a click on the bar
};
enum MacroScrollKind : int16_t {
  kScrollBar = 0,
  kCaretUp = 1,
  kCaretLeft = 2,
  kCaretRight = 3,
  kCaretDown = 4,
  kPageDown = 1,
  kPageUp = 2,
  kScrollAtPoint = 0,  // the kind of a click in the text area
};
int16_t MacroPaneScroll(int16_t type, int16_t kind, const int16_t point[2]);

// The pane's rectangles, worked out from the drawing area and the height
// of a text line: the buttons, the text area and the scroll bar.
struct MacroPaneLayout {
  store::PixelRect buttons, text, bar;
  float lineHeight = 16.0f;
  int16_t charWidth = 8;
};
void MacroPaneLayoutSet(const store::PixelRect& drawArea, float lineHeight, int16_t charWidth);
const MacroPaneLayout& MacroPaneLayoutGet();
// The characters of a line that fit in the text area.
int16_t MacroPaneWidth();

// Draws the text area (while shown) and, while recording, rewrites the
// temporary macro file.
int16_t MacroPaneRedraw();
enum MacroButtonsMode : int16_t {
  kButtonsDraw = 0,  // the button row drawn
  kButtonsHit =
      1,  // a click tested: the button under it in *button (0 to 7, 8 the mode button, -1 none)
};
int16_t MacroPaneButtons(int16_t mode, int16_t* button, const int16_t point[2]);
int16_t MacroPaneScrollBarDraw(int16_t flag);
// 0 when the point lies strictly inside the rectangle.
int16_t MacroPaneHitTest(const int16_t point[2], const store::PixelRect& r);
// The action of a left click on button b of the row.
int16_t MacroPaneButtonAct(int16_t b);

}  // namespace macros

namespace macros {

// The prompt-line input hands the pane what belongs to it while the
// facility is on: a key (the codes of the input wait: 22 Delete, 23 Page
// Down, 24 Page Up, 25 to 28 the arrows) and a left click in the pane.
// true when the pane took it.
bool MacroPaneKey(int16_t code);
bool MacroPaneClick(int16_t x, int16_t y);
// A command chosen while recording starts on a line of its own: a new
// line after the caret's when that one holds text.
void MacroCommandLineStart();
// The pane key: shows the pane or hides it.
void MacroPaneToggle();
// Lets the views' wheel reach the pane while it is shown (off: not).
void MacroPaneViewHooksRegister(bool on);

}  // namespace macros
