// The main loop: read a command, install it, run it, until a command ends
// the program.
#pragma once

#include <cstdint>

namespace shell {

// Initialises the reader, pushes the first value-heap mark, reads the first
// command and runs commands until one quits (the dispatcher answers 1 with
// InputEndState 2). Returns the number of commands run.
int32_t MainLoopRun();

}  // namespace shell
