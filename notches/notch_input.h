// What the notch commands ask of the user while they run: element picks and
// points, each with the prompt of a category-9 message key, asked through
// the operations' input (store/operation_input.h); without a registered
// input every question is answered with nothing (the command ends as if the
// user gave nothing).
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace notches {

// The pick or point the user gives for the prompt of `key`; empty for none.
store::ValueHandle NotchPickAsk(const char* key, int16_t count);
store::ValueHandle NotchPointAsk(const char* key);
// The same with a prompt text of the caller's.
store::ValueHandle NotchPickAskText(const char* prompt, int16_t count);
store::ValueHandle NotchPointsAskText(const char* prompt, int16_t count);
// count points for the prompt of a key of the category; empty for none.
store::ValueHandle NotchPointsAsk(int16_t category, const char* key, int16_t count);
// The elements in the box of two points (mode 1 inside it, 2 inside or
// crossing it); empty without a registered input.
store::ValueHandle NotchBoxPick(int16_t mode, store::ValueHandle a, store::ValueHandle b);

}  // namespace notches
