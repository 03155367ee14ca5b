// Commands run from code: by name or by position in the function-key chain.
#pragma once

#include <cstdint>

namespace shell {

// Code 0 runs the command named by name/length, n > 0 the n-th command of
// the function-key chain. The dispatcher's result, or 1 when no command was
// recognised.
int16_t CommandRun(int16_t code, const char* name, int16_t length);

}  // namespace shell
