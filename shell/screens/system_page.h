// Menu page 0 (the system commands) and page 9 (quit): the handler the
// dispatcher calls for both, the quit question and the test screen of the
// in-window pull-down lists. The partner-program commands of the end-of-work
// group are in shell/hooks/companions.h.
#pragma once

#include <cstdint>

#include "shell/commands/command_state.h"
#include "store/values/value_heap.h"

namespace shell {

// 1 when the command is finished, else 0 (the dispatcher may repeat it).
int16_t PageSystemRun();
// The command of the triple with the values its input steps collected (ten
// value slots, the first value first); the answer of PageSystemRun.
int16_t SystemCommandRun(const CommandTriple& command, const store::ValueHandle* values);

// The quit question "qexit2": 0 quit, 2 stay. Nothing is asked in interface
// mode or while the pattern named on the command line waits for its own
// save question at exit.
int16_t ExitConfirm();

// The test screen of the pull-down lists; 1.
int16_t PopupMenuTest();

}  // namespace shell
