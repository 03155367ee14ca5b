// What every operation asks of the user and of the running command: the
// input steps (points, picks, numbers, texts, a box of elements), the
// answers (the prompt line's questions, the yes/no boxes, a grading size, a
// message box), the prompt line and the few pieces of command state that an
// operation hands back (the elements it made, the menu level, the size bar).
//
// The shell's input steps implement it once and register it at start-up
// (shell/input/operation_input.cpp); a module above the store reaches it through
// Input() and never declares an input hook of its own. Tests register a
// double (store/tests/input_double.h).
//
// Without a registration every step gives the empty value, every question
// the answer no (nothing chosen), the prompt line and the screen stay as they
// are, and a message box is answered with 0 (neither OK nor Yes).
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace store {

// The ways a step can end (EndState): a value or the right button, another
// command chosen, the program being closed.
inline constexpr int16_t kInputEndNormal = 0;
inline constexpr int16_t kInputEndClosing = 2;
inline constexpr int16_t kInputEndCommand = 3;

// The prompt line's colour for a prompt.
inline constexpr int16_t kPromptColour = 6;

// What one KeyRead gave: a typed character, a mouse button, or the end (a
// command chosen, Escape or Ctrl+E, the program closing, or no input at
// all).
inline constexpr int16_t kKeyEnd = 0;
inline constexpr int16_t kKeyMouse = 1;
inline constexpr int16_t kKeyChar = 3;
inline constexpr char kKeyEnter = '\r';
struct KeyInput {
  int16_t kind = kKeyEnd;
  char character = 0;  // kKeyChar: the character, kKeyEnter for Enter
  int16_t button = 0;  // kKeyMouse: 1 left, 2 right
  // kKeyChar: 0 a character, 1 Space, 2 Enter, 3 backspace, 4 to 7 control
  // keys, -1 another key.
  int16_t code = 0;
  // kKeyEnd: the event code of the command that ended the input (the button
  // bar's buttons are 30001 and up), 0 when none did.
  int16_t command = 0;
};

// The standard question of the prompt line (Ask's kind): yes or no.
inline constexpr int16_t kAskYesNo = 1;

// Box picks (BoxPick's mode): the elements inside the box, or inside or
// crossing it.
inline constexpr int16_t kBoxInside = 1;
inline constexpr int16_t kBoxInsideOrCrossing = 2;

class OperationInput {
 public:
  virtual ~OperationInput() = default;

  // ---- input steps ----------------------------------------------------------
  // count as the input steps take it: 1 one value, 2 two points, a negative
  // count up to that many (the right button ends the list). The empty value
  // when the user gave none.
  virtual ValueHandle Point(const char* prompt, int16_t count);
  // One point whose rubber line starts at the anchor (x, y); a step typed
  // as dx, dy counts from the last point, as at every point step.
  virtual ValueHandle PointFrom(float x, float y, const char* prompt);
  virtual ValueHandle Pick(const char* prompt, int16_t count);
  virtual ValueHandle Number(const char* prompt, int16_t count);
  // A number step on which a command code may be typed: the number, or the
  // command-code value that the caller carries out.
  virtual ValueHandle NumberOrCode(const char* prompt);
  // A typed text (the entry box opens on the prompt line).
  virtual ValueHandle Text(const char* prompt);
  // The elements of the shown sizes in the box of two point values (mode
  // kBoxInside or kBoxInsideOrCrossing).
  virtual ValueHandle BoxPick(int16_t mode, ValueHandle first, ValueHandle second);
  // The input mode of the next point steps (0 to 5; 1 is the usual one).
  virtual void InputModeSet(int16_t mode);
  // The input mode now (2: the point was taken from an element). Without a
  // registration: 1.
  virtual int16_t InputMode();
  // How the last step ended (kInputEnd...).
  virtual int16_t EndState();
  // One input read key by key on the prompt line (the prompt shown
  // before stays). Without a registration: kKeyEnd.
  virtual KeyInput KeyRead();
  // Whether the last empty step was a step back (the user took back a value
  // with none collected) rather than an end of input.
  virtual bool SteppedBack();

  // ---- answers ----------------------------------------------------------------
  // A standard question of the prompt line (kinds 1 to 4): its first
  // character in *answer; 0, 1 for an empty answer, 99 when a view command
  // or another command ended it. Without a registration: 0 and 'n'.
  virtual int16_t Ask(int16_t kind, char* answer);
  // The yes/no question of a message name ("yesno", "yesnoend"): 1 yes,
  // 3 end, 99 ask again, anything else no.
  virtual int16_t YesNo(const char* name);
  // A grading size chosen from the size list (the chooser's mode); outside
  // 1..255 when the user ended it.
  virtual int16_t SizeChoose(int16_t mode);
  // A message box over the main window (the platform's MB_ flags); the
  // button's answer (the platform's ID values).
  virtual int MessageBoxShow(const char* text, const char* title, unsigned flags);
  // The choice box with one OK button.
  virtual void OkBox(const char* text);

  // ---- the prompt line ----------------------------------------------------------
  // Clears the prompt line and shows length bytes of text in colour; a null
  // text only clears it.
  virtual void PromptShow(const char* text, int16_t length, int16_t colour);
  // A labelled number in a field of the prompt line.
  virtual void PromptNumber(int16_t field, const char* label, int16_t length, float value);

  // ---- the running command ------------------------------------------------------
  // Stores the values as elements with the current attributes, drawn
  // highlighted; their references.
  virtual ValueHandle ElementsStore(ValueHandle values);
  // The list of elements the command made (read by the macros).
  virtual void LastMadeSet(ValueHandle list);
  // The command's current list.
  virtual void CurrentListSet(ValueHandle list);
  // Draws the listed values in a highlight colour (0 erases).
  virtual void HighlightDraw(ValueHandle list, int16_t colour);
  // The closed contour traced from a onto b, and the stored piece outline
  // between two points; status 0 when found.
  virtual ValueHandle ContourTrace(ValueHandle a, ValueHandle b, int16_t& status);
  virtual ValueHandle PieceOutline(ValueHandle a, ValueHandle b, int16_t& status);
  // The command reader's menu level, the size bar's mode, the toolbar's mode.
  virtual void MenuLevelSet(int16_t level);
  virtual void SizeBarSet(int16_t mode);
  virtual void ToolbarShow(int16_t mode);
  // Runs a command by code, or by name (code 0).
  virtual int16_t CommandRun(int16_t code, const char* name);
};

// The registered input, or the one that answers nothing.
OperationInput& Input();
// Registers the input (nullptr: none). The object outlives its registration.
void OperationInputSet(OperationInput* input);

// ---- helpers over the interface --------------------------------------------------

// The prompt text in the prompt colour (null clears the line).
void PromptTextShow(const char* text);
// The outline around two point values as the outline-picking setting says:
// the traced contour (setting 1) or the stored piece outline.
ValueHandle OutlineThrough(ValueHandle first, ValueHandle second);
// The chain of pattern edges from the first point towards the second: the
// stored piece outline (setting 2) or the traced contour; empty when none.
ValueHandle EdgeChainThrough(ValueHandle first, ValueHandle second);
// The elements inside or crossing the box of the two points of a value
// asked before (empty unless it holds two).
ValueHandle BoxPickOfPoints(ValueHandle twoPoints);
// A message box with one OK button.
void NoticeBoxShow(const char* text, const char* title);

}  // namespace store
