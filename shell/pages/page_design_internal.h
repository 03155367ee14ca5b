// Menu page 4 inside: one pass with its collected values, for the tests.
#pragma once

#include <cstdint>

#include "shell/commands/command_state.h"
#include "store/values/value_heap.h"

namespace shell::page_design {

// Items the cleaned pick list of a split holds at a time.
inline constexpr int16_t kCleanedRoom = 200;

// Splits every line, arc and curve of v1 at its crossing with the first
// item of v2: the first part stays the element, the second becomes a new
// element without graded copies. 1 when a value is missing (the command
// ends), else 0 (it repeats).
int16_t SplitAtCutter(store::ValueHandle v1, store::ValueHandle v2);
// The group's work with the values of the input steps: 1 ends the command,
// 0 lets it repeat (the drag commands pass their own answer on).
int16_t DesignPassRun(const CommandTriple& t, store::ValueHandle* v);

}  // namespace shell::page_design
