// What the curve-template commands ask of the user beyond the design
// operations' steps (design_input.h), through the operations' input
// (store/operation_input.h): a typed text into a buffer and a notice that a
// click acknowledges; and the drafting messages. Without a registered input
// a text is empty.
#pragma once

#include <cstdint>
#include <string>

#include "store/values/value_heap.h"

namespace drafting {

// A text step with the prompt; the answer (size bytes, terminated). false
// when nothing was typed.
bool DraftTextAsk(const char* prompt, char* answer, int size);
// A notice on the prompt line, and a wait for a click that acknowledges it
// (the prompt line cleared afterwards).
void DraftAcknowledge(const char* prompt);

// The message text of a drafting key (category 9): line `line` (1-based)
// of the key, terminated, or the joined lines for line 0.
std::string DraftText(const char* key, int line = 0);

}  // namespace drafting
