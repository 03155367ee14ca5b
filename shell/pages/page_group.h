// Menu page 2: views, the grid, drawing attributes, sizes shown, attributes
// of picked elements, named areas, selections and element groups, and the
// grading status.
#pragma once

#include <cstdint>

#include "shell/commands/command_state.h"
#include "store/values/value_heap.h"

namespace shell {

// One pass of the running page-2 command: 1 finished, 0 run again from the
// command's repeat step, or the answer of the operation it hands over to.
int16_t PageGroupRun();
// The pass after its input steps, with the values V1.. given (tests).
int16_t PageGroupPass(const CommandTriple& c, const store::ValueHandle* values);

}  // namespace shell
