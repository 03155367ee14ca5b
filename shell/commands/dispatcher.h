// Running the installed command: the undo step around it, its page handler,
// its repeat, the periodic flush of work file 1 and the return to the
// command it interrupted; and the driver of a command's input steps.
#pragma once

#include <cstdint>

#include "shell/commands/command_state.h"
#include "store/values/value_heap.h"

namespace shell {

// 1 when the command finished (the main loop reads the next one), otherwise
// the handler's last result.
int16_t CommandDispatch();

// Runs the running command's input steps from the first pending one and
// copies the values (8 bytes each, step order) into valuesOut (room for 10).
// The number of values, or -1 when input ended early (InputEndState says why).
int16_t InputStepsRun(store::ValueHandle* valuesOut);

// Does nothing (the start-up, the dispatcher, the window's timer and the file
// page call it). 0.
int16_t AutoSaveTimer(int16_t mode);

// Tests put a handler in place of the page handlers (nullptr: the real ones).
using PageHandler = int16_t (*)();
void PageHandlerOverride(PageHandler handler);

}  // namespace shell
