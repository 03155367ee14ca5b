// The seam-allowance commands' input steps, questions and boxes, asked
// through the operations' input (store/operation_input.h) with the seam
// message keys (category 14) as prompts. Without a registered input every
// step gives the empty value and every question "no".
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace seams {

// The prompt text of a seam message key (category 14).
const char* SeamPrompt(const char* key);

// The input steps with the prompt of a key.
store::ValueHandle SeamPointAsk(const char* key, int16_t count);
store::ValueHandle SeamPickAsk(const char* key, int16_t count);
store::ValueHandle SeamNumberAsk(const char* key);
store::ValueHandle SeamTextAsk(const char* key);
bool SeamSteppedBack();
bool SeamClosing();

// The yes/no question of the prompt line: the answer's first character.
char SeamAsk();
// The lines of a category-14 message key in a box with one OK button.
void SeamOkBox(const char* key);
// The category-14 warning of `key` with OK and Cancel: true for OK.
bool SeamOkCancel(const char* key);
// A category-14 message box: the key's first line as text, line
// `titleSlot` as title; a question (Yes and No, exclamation icon) or a
// notice (OK). true for Yes or OK.
bool SeamBox(const char* key, int16_t titleSlot, bool question);
// Draws a free value over the pattern in `colour` without storing it.
void SeamPreviewDraw(store::ValueHandle value, int16_t colour);
// Whether a macro is being recorded.
bool SeamMacroRecording();

// The text settings' display mode: data `value` for `mode` (11 or 12).
void SeamTextSettings(int16_t mode, int16_t value);

}  // namespace seams
