// The handlers of menu pages 7 (dimensions, the menu-screen editor and the
// armhole and sleeve tool) and 8 (the tools). Each reads the running
// command's triple and answers 0 when the command is finished (the
// dispatcher may repeat it), 1 when its input was abandoned, a value had the
// wrong kind or the operation was refused.
#pragma once

#include <cstdint>

#include "shell/commands/command_state.h"
#include "store/values/value_heap.h"

namespace shell {

int16_t PageDimensionRun();  // page_dimension.cpp
int16_t PageToolRun();       // page_tool*.cpp

namespace page_dimension {

// One pass of a page-7 command with the values its input steps collected
// (five); a dimension pass (groups 9 and 10) reads the settings file first.
int16_t DimensionPassRun(const CommandTriple& t, store::ValueHandle* v);
// Copies lying count × elements beyond this are refused: the result list
// holds no more.
inline constexpr int kGuideCopiesMax = 16000;
// Count parallel copies of every line, arc and curve of the list, step,
// 2 × step, ... away on the side of the point, stored as elements. 0, or 1
// when refused (a step below 0.001, a count below 1 or more copies than
// the result list and the value heap hold).
int16_t GuideCopiesMake(store::ValueHandle step, store::ValueHandle count, store::ValueHandle list,
                        store::ValueHandle side);

}  // namespace page_dimension

}  // namespace shell
