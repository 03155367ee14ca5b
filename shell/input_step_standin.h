// The kind of the input step now waiting, how the last input ended, and the
// four input steps, kept here until the input steps are built.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace shell {

// -1 the command reader waits, 0 nothing waits, 1 a pick step, 2 a point step.
int16_t InputStepKind();
void InputStepKindSet(int16_t kind);
// 0 input went on, 1 ended by a menu-bar or toolbar command, 2 quit, 3 cancelled.
int16_t InputEndState();
void InputEndStateSet(int16_t state);

// Line 1-10 takes the prompt and wanted count from the command's message
// line, line 0 or less the given text and count. Until the steps are built
// none takes input: each answers the empty value with input cancelled
// (InputEndState 3).
store::ValueHandle InputStepPick(int16_t line, int16_t count, const char* text = nullptr);
store::ValueHandle InputStepPoint(int16_t line, int16_t count, const char* text = nullptr);
store::ValueHandle InputStepNumber(int16_t line, int16_t count, const char* text = nullptr);
store::ValueHandle InputStepText(int16_t line, int16_t count, const char* text = nullptr);

}  // namespace shell
