// The inputs that editing operations ask for themselves while they run (an
// optional point, a number), through hooks the command layer registers at
// start-up. Without them nothing is asked and the operations end.
#pragma once

#include <functional>

#include "store/value_heap.h"

namespace editing {

struct EditAskHooks {
  // One point the user may decline with the right button or an empty
  // answer (then empty); a typed view command comes back as itself.
  std::function<store::ValueHandle(const char* prompt)> pointOrNone;
  // One number asked with the prompt text; empty when none was given.
  std::function<store::ValueHandle(const char* prompt)> number;
};
void EditAskHooksSet(EditAskHooks hooks);
const EditAskHooks& EditAsk();

}  // namespace editing
