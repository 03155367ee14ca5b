// What the text commands (text files, text blocks, the text turn) ask of the
// command layer, registered by it at start-up; without hooks they get no
// input and store nothing.
#pragma once

#include <cstdint>
#include <functional>

#include "geometry/records.h"
#include "store/value_heap.h"

namespace editing {

struct TextHooks {
  // Points given with the prompt (count as the input steps take it); empty
  // when the user gave none.
  std::function<store::ValueHandle(const char* prompt, int16_t count)> points;
  // A text typed on the prompt line after the entry box opened; empty when
  // the user typed nothing or cancelled.
  std::function<store::ValueHandle(const char* prompt)> text;
  // One point whose rubber line starts at the anchor; empty when none came.
  std::function<store::ValueHandle(geometry::PointF anchor, const char* prompt)> direction;
  // Stores the values as new elements drawn highlighted; they become the
  // command's current list. The stored references.
  std::function<store::ValueHandle(store::ValueHandle values)> store;
  // The elements the command made, for the macro facility.
  std::function<void(store::ValueHandle list)> lastMade;
  // How the last input ended: 0 normally, other values as the input steps
  // report them (another command, quit, cancelled).
  std::function<int16_t()> endState;
  // Resets the prompt line.
  std::function<void()> promptReset;
};
void TextHooksSet(TextHooks hooks);
const TextHooks& TextInput();

}  // namespace editing
