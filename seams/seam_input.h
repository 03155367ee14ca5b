// What the seam-allowance commands need of the command system: the input
// steps with their prompts, the contour trace of a piece, the message and
// question boxes, the store-mode highlight and the list delete. The shell
// registers them at start-up (the seams may not call the shell); without a
// registration every step gives the empty value, every question "no".
#pragma once

#include <cstdint>
#include <functional>

#include "store/value_heap.h"

namespace seams {

struct SeamInputHooks {
  // The input steps with the prompt text; count as the steps take it (2 for
  // two points, negative: up to that many, the right button ends).
  std::function<store::ValueHandle(const char* prompt, int16_t count)> point;
  std::function<store::ValueHandle(const char* prompt, int16_t count)> pick;
  std::function<store::ValueHandle(const char* prompt)> number;
  std::function<store::ValueHandle(const char* prompt)> text;
  // Whether the last empty step was a step back (the user took back a
  // value with none collected) rather than an end of input.
  std::function<bool()> steppedBack;
  // The chain of pattern edges from the first point in the direction of
  // the second: the closed contour traced there, or the piece outline
  // between the points; empty when none.
  std::function<store::ValueHandle(store::ValueHandle first, store::ValueHandle second)> chain;
  // The lines of a category-14 message key in a box with one OK button.
  std::function<void(const char* key)> okBox;
  // The category-14 warning of `key` with OK and Cancel: true for OK.
  std::function<bool(const char* key)> okCancel;
  // A category-14 message box: the key's first line as text, line
  // `titleSlot` as title; a question (Yes and No, exclamation icon) or a
  // notice (OK). true for Yes or OK.
  std::function<bool(const char* key, int16_t titleSlot, bool question)> box;
  // Draws a free value over the pattern in `colour` without storing it.
  std::function<void(store::ValueHandle value, int16_t colour)> previewDraw;
  // The yes/no question of the prompt line: the answer's first character.
  std::function<char()> ask;
  // Deletes the listed elements as the delete command does.
  std::function<void(store::ValueHandle list)> listDelete;
  // Whether the program is being closed (every step then gives nothing).
  std::function<bool()> closing;
  // Whether a macro is being recorded.
  std::function<bool()> macroRecording;
  // The command reader back to the first menu level.
  std::function<void()> menuLevelReset;
};

void SeamInputHooksSet(SeamInputHooks hooks);
const SeamInputHooks& SeamInput();

// The prompt text of a seam message key (category 14).
const char* SeamPrompt(const char* key);

// The steps through the hooks (the empty value without them).
store::ValueHandle SeamPointAsk(const char* key, int16_t count);
store::ValueHandle SeamPickAsk(const char* key, int16_t count);
store::ValueHandle SeamNumberAsk(const char* key);
store::ValueHandle SeamTextAsk(const char* key);
bool SeamSteppedBack();
bool SeamClosing();

// The text settings' display mode: data `value` for `mode` (11 or 12).
void SeamTextSettings(int16_t mode, int16_t value);

}  // namespace seams
