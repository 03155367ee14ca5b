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
  // count points (a list of them when count is above 1).
  store::ValueHandle (*points)(const char* prompt, int16_t count) = nullptr;
  // The elements of the box between two point values: mode 1 inside it, 2
  // inside or crossing it.
  store::ValueHandle (*box)(int16_t mode, store::ValueHandle a, store::ValueHandle b) = nullptr;
};
void NotchInputHooksSet(const NotchInputHooks& hooks);

// The pick or point the user gives for the prompt of `key`; empty for none.
store::ValueHandle NotchPickAsk(const char* key, int16_t count);
store::ValueHandle NotchPointAsk(const char* key);
// The same with a prompt text of the caller's.
store::ValueHandle NotchPickAskText(const char* prompt, int16_t count);
store::ValueHandle NotchPointsAskText(const char* prompt, int16_t count);
// count points for the prompt of a key of the category; empty for none.
store::ValueHandle NotchPointsAsk(int16_t category, const char* key, int16_t count);
// The elements in the box of two points (mode as the hook's); empty
// without the hook.
store::ValueHandle NotchBoxPick(int16_t mode, store::ValueHandle a, store::ValueHandle b);

}  // namespace notches
