// What the curve-template commands ask of the command layer beyond the
// design operations' steps (design_input.h): a typed text, a number that may
// come back as a command code, and how the last input ended. The shell
// registers them at start-up; without them a text is empty and a number
// ends the placement as if another command had been chosen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "store/value_heap.h"

namespace drafting {

struct CurveTemplateHooks {
  // A text step with the prompt; the answer (size bytes, terminated).
  // false when nothing was typed.
  std::function<bool(const char* prompt, char* answer, int size)> text;
  // A number step with command codes allowed: the value (a number, or a
  // command-code value that the caller carries out), empty when none.
  std::function<store::ValueHandle(const char* prompt)> stepNumber;
  // How the last input ended (3: another command was chosen).
  std::function<int16_t()> endState;
  // A notice on the prompt line, and a wait for a click that acknowledges
  // it (the prompt line cleared afterwards).
  std::function<void(const char* text)> notice;
  std::function<void(const char* prompt)> acknowledge;
};
void CurveTemplateHooksSet(CurveTemplateHooks hooks);
const CurveTemplateHooks& CurveTemplateInput();

// The message text of a drafting key (category 9): line `line` (1-based)
// of the key, terminated, or the joined lines for line 0.
std::string DraftText(const char* key, int line = 0);

}  // namespace drafting
