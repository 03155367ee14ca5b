// The grading command of the tools page: one entry for every grading-point
// operation, chosen by a two-digit code (tens digit the group, units digit
// the operation within it).
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace grading {

// values: the command's collected values (three handles, may be null).
// Answer 1 ends the command, 0 lets a repeating command go on. The current
// size, colour and pen kind are put back after every code.
int16_t GradingCommand(int16_t code, const store::ValueHandle* values);

}  // namespace grading
