// What the design operations ask of the command layer: the input steps
// with their prompts, the box pick, storing values as elements with the
// current drawing attributes, the yes/no question and a plain notice. The
// shell registers them at start-up; without them every step answers empty
// (the operation ends with nothing changed) and nothing is shown.
#pragma once

#include <cstdint>
#include <functional>

#include "store/value_heap.h"

namespace drafting {

struct DesignInputHooks {
  // A point, pick or number step with the prompt text; count as the input
  // steps take it (negative: up to that many, the right button ends).
  std::function<store::ValueHandle(const char* prompt, int16_t count)> point;
  std::function<store::ValueHandle(const char* prompt, int16_t count)> pick;
  std::function<store::ValueHandle(const char* prompt)> number;
  // Every element inside the box of the two point values.
  std::function<store::ValueHandle(store::ValueHandle first, store::ValueHandle second)> boxPick;
  // Stores the values as new elements with the current drawing attributes;
  // the references.
  std::function<store::ValueHandle(store::ValueHandle values)> store;
  // The yes/no question of the prompt line: the answer's first character;
  // 0, 1 for an empty answer, 99 when a command ended it.
  std::function<int16_t(char* answer)> ask;
  // A message box with the text.
  std::function<void(const char* text)> notice;
  // The outline around the box of two point values, found as the
  // outline-picking option says (the traced contour or the piece outline).
  std::function<store::ValueHandle(store::ValueHandle first, store::ValueHandle second)> outline;
  // Shows the text on the prompt line (null clears it).
  std::function<void(const char* text)> prompt;
  // The list of elements the last command made (read by the macros).
  std::function<void(store::ValueHandle list)> lastMade;
};
void DesignInputHooksSet(DesignInputHooks hooks);
const DesignInputHooks& DesignInput();

// Shows a preview (colour 5) and asks the yes/no question until it is
// answered, taking the preview off again (colour 0) after each answer; true
// for yes, false for no or when no question can be asked.
bool DesignPreviewConfirmed(const std::function<void(int16_t colour)>& preview);

// The prompt text of a design message key (category 10).
const char* DesignPrompt(const char* key);

}  // namespace drafting
