// The inputs that editing operations ask for themselves while they run (an
// optional point, a number, picked elements, a short text, the elements in
// a box), through hooks the command layer registers at
// start-up. Without them nothing is asked and the operations end.
#pragma once

#include <cstdint>
#include <functional>

#include "store/value_heap.h"

namespace editing {

struct EditAskHooks {
  // One point the user may decline with the right button or an empty
  // answer (then empty); a typed view command comes back as itself.
  std::function<store::ValueHandle(const char* prompt)> pointOrNone;
  // One number asked with the prompt text; empty when none was given.
  std::function<store::ValueHandle(const char* prompt)> number;
  // Elements picked with the prompt (count: how many; a negative count takes
  // up to that many, the right button ending the list); empty when the user
  // picked none.
  std::function<store::ValueHandle(const char* prompt, int16_t count)> pick;
  // A short typed answer; empty when none was typed.
  std::function<store::ValueHandle(const char* prompt)> text;
  // The elements of the shown sizes in the box of two point values (mode 1
  // inside it, 2 inside or crossing it).
  std::function<store::ValueHandle(int16_t mode, store::ValueHandle, store::ValueHandle)> boxPick;
};
void EditAskHooksSet(EditAskHooks hooks);
const EditAskHooks& EditAsk();

}  // namespace editing
