// The main loop: read a command, install it, run it, until a command ends
// the program.
#pragma once

#include <cstdint>

namespace shell {

// Initialises the reader, pushes the first value-heap mark, reads the first
// command and runs commands until one quits (the dispatcher answers 1 with
// InputEndState 2). Returns the number of commands run.
int32_t MainLoopRun();

// The loop's parts, for a caller that looks at the window between commands:
// MainLoopBegin sets up the reader and the value heap without reading;
// MainLoopRead reads the next command (a MainLoopCommand answer, or
// kReadAfresh for the first); MainLoopCommand runs the command read last and
// answers how the next one is read (kLoopQuit when the program ends).
inline constexpr int16_t kLoopQuit = 0;
inline constexpr int16_t kReadAfresh = 1;
inline constexpr int16_t kReadChosen = 2;
void MainLoopBegin();
void MainLoopRead(int16_t how);
int16_t MainLoopCommand();

}  // namespace shell
