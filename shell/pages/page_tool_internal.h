// Menu page 8 inside: one pass of a tools command with its collected
// values, the command result list kept between passes, and the ladder and
// curve re-fit done by the page itself. Tests drive a pass directly.
#pragma once

#include <cstdint>

#include "shell/commands/command_state.h"
#include "store/values/value_heap.h"

namespace shell::page_tool {

// Rungs beyond this are refused: the result list holds no more.
inline constexpr int kLadderRungsMax = 16000;
// Points a re-fitted curve may have.
inline constexpr int16_t kRefitPointsMin = 3;
inline constexpr int16_t kRefitPointsMax = 15;

// The operation of the command's group and item with the five values: its
// raw result (group 10 passes its operation's answer on; the others 0 when
// done, non-zero when refused or failed).
int16_t ToolPassRun(const CommandTriple& t, store::ValueHandle* v);
// Group 2 item 12: both elements cut to length L from their picked ends,
// and L ÷ s rungs between them drawn (not stored). 0, or 1 when refused.
int16_t LadderMake(store::ValueHandle length, store::ValueHandle spacing, store::ValueHandle a,
                   store::ValueHandle b);
// Group 2 items 20 and 21: the chain re-fitted as a curve through n evenly
// spaced points, after the user's answer. 0, or 1 when refused.
int16_t CurveRefit(int16_t item, store::ValueHandle chainOrWindow, store::ValueHandle points);

}  // namespace shell::page_tool
