// Commands run from code: by name or by position in the function-key chain.
#pragma once

#include <cstdint>
#include <functional>

namespace shell {

// Code 0 runs the command named by name/length, n > 0 the n-th command of
// the function-key chain. The dispatcher's result, or 1 when no command was
// recognised.
int16_t CommandRun(int16_t code, const char* name, int16_t length);

// The first position (1..28) of the function-key chain that `taken` accepts
// and whose command is the one a menu choice (event 10001..19999) stands
// for (the same page, group and item); 0 when there is none. The display
// asks it for the screens that run menu choices of view commands.
int16_t MenuKeyPosition(int16_t event, const std::function<bool(int16_t position)>& taken);

}  // namespace shell
