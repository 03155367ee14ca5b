// The kind of the input step now waiting and how the last input ended, kept
// here until the input steps exist.
#pragma once

#include <cstdint>

namespace shell {

// -1 the command reader waits, 0 nothing waits, 1 a pick step, 2 a point step.
int16_t InputStepKind();
void InputStepKindSet(int16_t kind);
// 0 input went on, 1 ended by a menu-bar or toolbar command, 2 quit, 3 cancelled.
int16_t InputEndState();
void InputEndStateSet(int16_t state);

}  // namespace shell
