// Installing and running a command, kept here until the dispatcher exists:
// the installed triple is only recorded.
#pragma once

#include <cstdint>

#include "shell/command_state.h"

namespace shell {

// Mode 1 installs the pending command nested. Returns 0, or 1 when none is pending.
int16_t CommandStateSwitch(int16_t mode);
// Runs the installed command; the dispatcher's result (1 = finished). Until
// the page handlers exist nothing runs and 1 is returned.
int16_t CommandDispatch();
// The triples installed so far, oldest first (tests).
int CommandDispatchCount();
CommandTriple CommandDispatchTriple(int i);
void CommandDispatchStandinReset();

}  // namespace shell
