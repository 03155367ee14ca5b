// What the notch commands ask of the user while they run: element picks and
// points, each with the prompt of a category-9 message key. The command
// layer registers its input steps; without them every question is
// answered with nothing (the command ends as if the user gave nothing).
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace notches {

struct NotchInputHooks {
  // count: 1 one element; -500 a list the right button ends.
  store::ValueHandle (*pick)(const char* prompt, int16_t count) = nullptr;
  store::ValueHandle (*point)(const char* prompt) = nullptr;
};
void NotchInputHooksSet(const NotchInputHooks& hooks);

// The pick or point the user gives for the prompt of `key`; empty for none.
store::ValueHandle NotchPickAsk(const char* key, int16_t count);
store::ValueHandle NotchPointAsk(const char* key);
// The same for a prompt text already fetched.
store::ValueHandle NotchPickTextAsk(const char* prompt, int16_t count);

}  // namespace notches
